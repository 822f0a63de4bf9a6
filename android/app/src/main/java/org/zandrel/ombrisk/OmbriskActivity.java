package org.zandrel.ombrisk;

import android.os.Bundle;
import android.util.Log;

import com.google.android.gms.games.PlayGamesSdk;

import org.libsdl.app.SDLActivity;

/** The game's activity: SDL's, loading the game (libmain.so) and the libraries it links. */
public class OmbriskActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        // In load order: Android before 6 does not load a library's dependencies by itself.
        return new String[] {"c++_shared", "SDL2", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        try {
            // As early as possible, so that the SDK's automatic sign-in has begun when the game asks.
            PlayGamesSdk.initialize(getApplicationContext());
        } catch (RuntimeException e) {
            Log.w("OmbriskGames", "Play Games services are not available", e);
        }
    }
}
