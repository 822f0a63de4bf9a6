package com.google.android.gms.games;
import android.app.Activity;
public final class PlayGames {
    public static GamesSignInClient getGamesSignInClient(Activity activity) { return null; }
    public static PlayersClient getPlayersClient(Activity activity) { return null; }
    public static LeaderboardsClient getLeaderboardsClient(Activity activity) { return null; }
    public static AchievementsClient getAchievementsClient(Activity activity) { return null; }
}
