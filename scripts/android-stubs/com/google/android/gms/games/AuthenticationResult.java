package com.google.android.gms.games;
public final class AuthenticationResult {
    public boolean isAuthenticated() { return false; }
}
