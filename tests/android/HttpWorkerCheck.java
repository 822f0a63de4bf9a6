package org.zandrel.ombrisk;

import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpServer;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.util.HashMap;
import java.util.Map;

/**
 * Runs the phone's HTTP worker on the desktop JVM against a loopback server: answers, error
 * statuses, the answer cap, redirects left alone, time-outs, cancelling, other schemes, UTF-8 text.
 * Run by scripts/android-check.sh; exits non-zero on the first wrong result.
 */
public final class HttpWorkerCheck {
    private static final int CAP = 64 * 1024;
    private static volatile String lastBody = "";
    private static volatile String lastType = "";

    public static void main(String[] args) throws Exception {
        HttpServer server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 0);
        server.createContext("/ok", e -> answer(e, 200, "hello é ✓"));
        server.createContext("/error", e -> answer(e, 500, "bad"));
        server.createContext("/exact", e -> answer(e, 200, "x".repeat(CAP)));
        server.createContext("/big", e -> answer(e, 200, "x".repeat(CAP + 1)));
        server.createContext("/redirect", e -> {
            e.getResponseHeaders().add("Location", "/ok");
            answer(e, 302, "");
        });
        server.createContext("/slow", e -> {
            try {
                Thread.sleep(3000);
            } catch (InterruptedException ignored) {
            }
            answer(e, 200, "late");
        });
        server.setExecutor(java.util.concurrent.Executors.newCachedThreadPool());
        server.start();
        String base = "http://127.0.0.1:" + server.getAddress().getPort();
        HttpWorker worker = new HttpWorker(4);
        try {
            check(post(worker, 1, base + "/ok", "a=b%20c", 5000), 200, "hello é ✓", "");
            same("the form body", lastBody, "a=b%20c");
            same("the content type", lastType, "application/x-www-form-urlencoded");
            check(post(worker, 2, base + "/error", "", 5000), 500, "bad", "HTTP status 500");
            check(post(worker, 3, base + "/exact", "", 5000), 200, "x".repeat(CAP), "");
            HttpWorker.Result big = post(worker, 4, base + "/big", "", 5000);
            same("the error of a long answer", text(big.error), "the answer is longer than " + CAP + " bytes");
            check(post(worker, 5, base + "/redirect", "", 5000), 302, "", "");
            HttpWorker.Result slow = post(worker, 6, base + "/slow", "", 300);
            same("the status of a timed-out request", String.valueOf(slow.status), "0");
            if (text(slow.error).isEmpty()) throw new AssertionError("a timed-out request reports no error");
            HttpWorker.Result ftp = post(worker, 7, "ftp://127.0.0.1/x", "", 5000);
            if (!text(ftp.error).contains("only http and https")) throw new AssertionError("ftp: " + text(ftp.error));
            // A cancelled request still ends, and ends at once.
            worker.start(8, bytes(base + "/slow"), new byte[0], 0, CAP);
            Thread.sleep(200);
            long before = System.nanoTime();
            worker.cancel(8);
            HttpWorker.Result cancelled = await(worker, 8, 2000);
            if (text(cancelled.error).isEmpty()) throw new AssertionError("a cancelled request reports no error");
            if (System.nanoTime() - before > 1_500_000_000L) throw new AssertionError("cancel waited for the answer");
        } finally {
            worker.shutdown();
            server.stop(0);
        }
        System.out.println("HttpWorker: answers, statuses, cap, redirects, time-outs, cancelling and schemes as expected");
        System.exit(0);
    }

    private static void answer(HttpExchange exchange, int status, String body) throws IOException {
        try (InputStream in = exchange.getRequestBody()) {
            lastBody = new String(in.readAllBytes(), StandardCharsets.UTF_8);
        }
        lastType = String.valueOf(exchange.getRequestHeaders().getFirst("Content-Type"));
        byte[] data = bytes(body);
        exchange.sendResponseHeaders(status, data.length == 0 ? -1 : data.length);
        try (OutputStream out = exchange.getResponseBody()) {
            out.write(data);
        }
    }

    private static HttpWorker.Result post(HttpWorker worker, long id, String url, String body, int timeoutMs)
            throws InterruptedException {
        worker.start(id, bytes(url), bytes(body), timeoutMs, CAP);
        return await(worker, id, 10000);
    }

    private static final Map<Long, HttpWorker.Result> early = new HashMap<>();

    private static HttpWorker.Result await(HttpWorker worker, long id, long maxMs) throws InterruptedException {
        long deadline = System.currentTimeMillis() + maxMs;
        while (System.currentTimeMillis() < deadline) {
            if (early.containsKey(id)) return early.remove(id);
            HttpWorker.Result result = worker.next();
            if (result == null) {
                Thread.sleep(5);
            } else if (result.id == id) {
                return result;
            } else {
                early.put(result.id, result);
            }
        }
        throw new AssertionError("request " + id + " never ended");
    }

    private static void check(HttpWorker.Result result, int status, String body, String error) {
        same("the status of " + result.id, String.valueOf(result.status), String.valueOf(status));
        same("the body of " + result.id, text(result.body), body);
        same("the error of " + result.id, text(result.error), error);
    }

    private static void same(String what, String got, String expected) {
        if (!got.equals(expected)) {
            throw new AssertionError(what + ": got \"" + shorten(got) + "\", expected \"" + shorten(expected) + "\"");
        }
    }

    private static String shorten(String s) {
        return s.length() > 80 ? s.substring(0, 80) + "... (" + s.length() + " chars)" : s;
    }

    private static String text(byte[] utf8) {
        return new String(utf8, StandardCharsets.UTF_8);
    }

    private static byte[] bytes(String s) {
        return s.getBytes(StandardCharsets.UTF_8);
    }
}
