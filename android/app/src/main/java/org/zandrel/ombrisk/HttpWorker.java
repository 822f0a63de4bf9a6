package org.zandrel.ombrisk;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.HttpURLConnection;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.RejectedExecutionException;

/**
 * Form POST requests for the game's HTTP client, run on threads of their own with the platform's
 * HttpURLConnection (its certificate store and host name check for https). The game's thread hands
 * requests in with start() and takes the ended ones back with next() once per frame; nothing here
 * calls into native code. Text crosses as UTF-8 bytes.
 */
final class HttpWorker {
    /** One ended request. error is empty (zero bytes) when the request succeeded. */
    static final class Result {
        final long id;
        final int status;
        final byte[] body;
        final byte[] error;

        Result(long id, int status, byte[] body, String error) {
            this.id = id;
            this.status = status;
            this.body = body;
            this.error = error.getBytes(StandardCharsets.UTF_8);
        }
    }

    private final ExecutorService pool;
    private final ConcurrentLinkedQueue<Result> ended = new ConcurrentLinkedQueue<>();
    private final ConcurrentHashMap<Long, HttpURLConnection> open = new ConcurrentHashMap<>();

    HttpWorker(int threads) {
        pool = Executors.newFixedThreadPool(Math.max(1, threads), job -> {
            Thread thread = new Thread(job, "ombrisk-http");
            thread.setDaemon(true);
            return thread;
        });
    }

    /** Starts a request; its result comes out of next() later, whatever happens to it. */
    void start(long id, byte[] url, byte[] body, int timeoutMs, int maxAnswerBytes) {
        try {
            pool.execute(() -> {
                Result result;
                try {
                    result = run(id, new String(url, StandardCharsets.UTF_8), body, timeoutMs, maxAnswerBytes);
                } catch (Throwable e) {
                    // Even an Error ends the request: the game's side waits for every id it started.
                    result = new Result(id, 0, new byte[0], e.toString());
                }
                ended.add(result);
            });
        } catch (RejectedExecutionException e) {
            ended.add(new Result(id, 0, new byte[0], "cannot start the request: " + e));
        }
    }

    /** The next ended request, or null. */
    Result next() {
        return ended.poll();
    }

    /** Gives up a request under way (its time is up); its result, if any, is ignored. */
    void cancel(long id) {
        HttpURLConnection connection = open.remove(id);
        if (connection != null) connection.disconnect();
    }

    /** Abandons everything, without waiting. */
    void shutdown() {
        pool.shutdownNow();
        for (HttpURLConnection connection : open.values()) connection.disconnect();
        open.clear();
    }

    private Result run(long id, String address, byte[] body, int timeoutMs, int maxAnswerBytes) {
        HttpURLConnection connection = null;
        try {
            URL url = new URL(address);
            String scheme = url.getProtocol();
            if (!"http".equals(scheme) && !"https".equals(scheme)) {
                return new Result(id, 0, new byte[0], "only http and https requests are made, not " + scheme);
            }
            connection = (HttpURLConnection) url.openConnection();
            open.put(id, connection);
            connection.setInstanceFollowRedirects(false);
            connection.setUseCaches(false);
            connection.setConnectTimeout(Math.max(0, timeoutMs));
            connection.setReadTimeout(Math.max(0, timeoutMs));
            connection.setRequestMethod("POST");
            connection.setDoOutput(true);
            connection.setRequestProperty("Content-Type", "application/x-www-form-urlencoded");
            connection.setFixedLengthStreamingMode(body.length);
            try (OutputStream out = connection.getOutputStream()) {
                out.write(body);
            }
            int status = connection.getResponseCode();
            InputStream stream = status >= 400 ? connection.getErrorStream() : connection.getInputStream();
            ByteArrayOutputStream answer = new ByteArrayOutputStream();
            boolean tooLong = false;
            if (stream != null) {
                try (InputStream in = stream) {
                    byte[] chunk = new byte[8192];
                    int read;
                    while ((read = in.read(chunk)) != -1) {
                        if (read > maxAnswerBytes - answer.size()) {
                            tooLong = true;
                            break;
                        }
                        answer.write(chunk, 0, read);
                    }
                }
            }
            String error = tooLong ? "the answer is longer than " + maxAnswerBytes + " bytes"
                    : status >= 400 || status < 100 ? "HTTP status " + status : "";
            return new Result(id, status, answer.toByteArray(), error);
        } catch (IOException | RuntimeException e) {
            return new Result(id, 0, new byte[0], e.toString());
        } finally {
            open.remove(id);
            if (connection != null) connection.disconnect();
        }
    }
}
