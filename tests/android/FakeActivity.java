package org.zandrel.ombrisk;

/** Stands in for SDL's activity when the JNI layer runs on the desktop JVM: only its class loader is used. */
public final class FakeActivity {
    public ClassLoader getClassLoader() {
        return FakeActivity.class.getClassLoader();
    }
}
