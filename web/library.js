// Functions of Emscripten's own script library that SDL's audio calls by name: pulled into the
// page through this empty function's dependencies.
mergeInto(LibraryManager.library, {
  ombrisk_sdl_audio_needs__deps: ['$autoResumeAudioContext', '$dynCall'],
  ombrisk_sdl_audio_needs: function () {}
});
