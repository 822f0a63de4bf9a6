package org.zandrel.ombrisk;

/** Stands in for SDL's activity when the JNI layer runs on the desktop JVM. */
public final class FakeActivity extends android.app.Activity {
    public ClassLoader getClassLoader() {
        return FakeActivity.class.getClassLoader();
    }
}
