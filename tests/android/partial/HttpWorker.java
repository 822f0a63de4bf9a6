package org.zandrel.ombrisk;

/**
 * An HttpWorker of another version: it can be made and started, but has neither next() nor the
 * later members, and its Result has no fields. The game's HTTP client must give up on it cleanly,
 * clearing each failed lookup before the next JNI call.
 */
final class HttpWorker {
    static final class Result {}

    HttpWorker(int threads) {}

    void start(long id, byte[] url, byte[] body, int timeoutMs, int maxAnswerBytes) {}
}
