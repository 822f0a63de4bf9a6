package android.app;
import android.content.Context;
import android.content.Intent;
import android.os.Bundle;
public class Activity extends Context {
    public Context getApplicationContext() { return this; }
    public final void runOnUiThread(Runnable action) {}
    public void startActivityForResult(Intent intent, int requestCode) {}
    protected void onCreate(Bundle savedInstanceState) {}
}
