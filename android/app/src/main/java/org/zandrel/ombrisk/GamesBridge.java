package org.zandrel.ombrisk;

import android.app.Activity;
import android.content.Intent;
import android.util.Log;

import com.google.android.gms.games.AuthenticationResult;
import com.google.android.gms.games.GamesSignInClient;
import com.google.android.gms.games.PlayGames;
import com.google.android.gms.games.PlayGamesSdk;
import com.google.android.gms.games.Player;
import com.google.android.gms.tasks.Task;

import org.json.JSONException;
import org.json.JSONObject;

import java.nio.charset.StandardCharsets;

/**
 * The game's account on Google Play Games services (the v2 SDK). Native code calls the static
 * methods below from the game's thread; each one does its work on the UI thread. The answers go
 * back through the native methods, which only queue them: the game reads them between frames.
 * Text crosses as UTF-8 bytes.
 */
final class GamesBridge {
    private static final String TAG = "OmbriskGames";
    private static final int SHOW_VIEW = 0x0b5;

    private GamesBridge() {}

    static native void nativeInitialized(byte[] json);

    static native void nativeSignIn(boolean ok, byte[] json, byte[] playerId, byte[] displayName);

    /** Starts the SDK; answers with nativeInitialized. The project id comes from the manifest. */
    static void initialize(Activity activity, byte[] clientId) {
        activity.runOnUiThread(() -> {
            JSONObject details = new JSONObject();
            try {
                PlayGamesSdk.initialize(activity.getApplicationContext());
                put(details, "clientId", text(clientId));
            } catch (RuntimeException e) {
                Log.w(TAG, "initialize", e);
                put(details, "error", e.toString());
            }
            nativeInitialized(bytes(details.toString()));
        });
    }

    /**
     * Answers with nativeSignIn: at once if the player is signed in already (the SDK signs in by
     * itself when the game starts), otherwise after the SDK's own sign-in.
     */
    static void signIn(Activity activity) {
        activity.runOnUiThread(() -> {
            try {
                GamesSignInClient client = PlayGames.getGamesSignInClient(activity);
                client.isAuthenticated().addOnCompleteListener(state -> {
                    if (authenticated(state)) {
                        reportPlayer(activity);
                    } else {
                        client.signIn().addOnCompleteListener(signIn -> {
                            if (authenticated(signIn)) {
                                reportPlayer(activity);
                            } else {
                                reportFailure(signIn.getException());
                            }
                        });
                    }
                });
            } catch (RuntimeException e) {
                reportFailure(e);
            }
        });
    }

    static void submitScore(Activity activity, byte[] leaderboardId, long score) {
        activity.runOnUiThread(() -> {
            try {
                PlayGames.getLeaderboardsClient(activity).submitScore(text(leaderboardId), score);
            } catch (RuntimeException e) {
                Log.w(TAG, "submitScore", e);
            }
        });
    }

    static void unlock(Activity activity, byte[] achievementId) {
        activity.runOnUiThread(() -> {
            try {
                PlayGames.getAchievementsClient(activity).unlock(text(achievementId));
            } catch (RuntimeException e) {
                Log.w(TAG, "unlock", e);
            }
        });
    }

    static void showLeaderboard(Activity activity, byte[] leaderboardId) {
        activity.runOnUiThread(() -> {
            try {
                show(activity, PlayGames.getLeaderboardsClient(activity).getLeaderboardIntent(text(leaderboardId)));
            } catch (RuntimeException e) {
                Log.w(TAG, "showLeaderboard", e);
            }
        });
    }

    static void showAchievements(Activity activity) {
        activity.runOnUiThread(() -> {
            try {
                show(activity, PlayGames.getAchievementsClient(activity).getAchievementsIntent());
            } catch (RuntimeException e) {
                Log.w(TAG, "showAchievements", e);
            }
        });
    }

    private static void show(Activity activity, Task<Intent> view) {
        view.addOnSuccessListener(intent -> activity.startActivityForResult(intent, SHOW_VIEW))
            .addOnFailureListener(e -> Log.w(TAG, "cannot show the view", e));
    }

    private static boolean authenticated(Task<AuthenticationResult> task) {
        return task.isSuccessful() && task.getResult() != null && task.getResult().isAuthenticated();
    }

    private static void reportPlayer(Activity activity) {
        PlayGames.getPlayersClient(activity).getCurrentPlayer().addOnCompleteListener(task -> {
            Player player = task.isSuccessful() ? task.getResult() : null;
            if (player == null) {
                reportFailure(task.getException());
                return;
            }
            JSONObject details = new JSONObject();
            put(details, "authenticated", Boolean.TRUE);
            nativeSignIn(true, bytes(details.toString()), bytes(player.getPlayerId()), bytes(player.getDisplayName()));
        });
    }

    private static void reportFailure(Exception cause) {
        JSONObject details = new JSONObject();
        put(details, "authenticated", Boolean.FALSE);
        if (cause != null) put(details, "error", cause.toString());
        nativeSignIn(false, bytes(details.toString()), new byte[0], new byte[0]);
    }

    private static void put(JSONObject object, String key, Object value) {
        try {
            object.put(key, value);
        } catch (JSONException e) {
            Log.w(TAG, "json", e);
        }
    }

    private static String text(byte[] utf8) {
        return utf8 == null ? "" : new String(utf8, StandardCharsets.UTF_8);
    }

    private static byte[] bytes(String text) {
        return text == null ? new byte[0] : text.getBytes(StandardCharsets.UTF_8);
    }
}
