package android.app;
import android.content.Context;
import android.content.Intent;
import android.os.Bundle;
public class Activity extends Context {
    /** Views this stand-in was asked to start, for the JNI check. */
    public static String started = "";
    public Context getApplicationContext() { return this; }
    /** The stand-in has no UI thread: the action runs at once, on the caller's thread. */
    public final void runOnUiThread(Runnable action) { action.run(); }
    public void startActivityForResult(Intent intent, int requestCode) { started += intent + ";"; }
    protected void onCreate(Bundle savedInstanceState) {}
}
