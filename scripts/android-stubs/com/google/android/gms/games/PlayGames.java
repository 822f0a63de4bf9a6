package com.google.android.gms.games;
import android.app.Activity;
import android.content.Intent;
import com.google.android.gms.tasks.Task;
/** The stand-in's service: whether the player signs in, who the player is, what was sent. */
public final class PlayGames {
    public static boolean signsIn;
    public static String playerId = "";
    public static String displayName = "";
    public static String sent = "";

    public static GamesSignInClient getGamesSignInClient(Activity activity) {
        return new GamesSignInClient() {
            public Task<AuthenticationResult> isAuthenticated() { return new Task<>(new AuthenticationResult(signsIn), null); }
            public Task<AuthenticationResult> signIn() { return new Task<>(new AuthenticationResult(signsIn), null); }
        };
    }
    public static PlayersClient getPlayersClient(Activity activity) {
        return () -> new Task<>(new Player() {
            public String getPlayerId() { return playerId; }
            public String getDisplayName() { return displayName; }
        }, null);
    }
    public static LeaderboardsClient getLeaderboardsClient(Activity activity) {
        return new LeaderboardsClient() {
            public void submitScore(String id, long score) { sent += "score " + id + " " + score + ";"; }
            public Task<Intent> getLeaderboardIntent(String id) { return new Task<>(new Intent("leaderboard " + id), null); }
        };
    }
    public static AchievementsClient getAchievementsClient(Activity activity) {
        return new AchievementsClient() {
            public void unlock(String id) { sent += "unlock " + id + ";"; }
            public Task<Intent> getAchievementsIntent() { return new Task<>(new Intent("achievements"), null); }
        };
    }
}
