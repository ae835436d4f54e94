package com.kelvo.library;

import com.kelvo.hosttest.Journal;

/** A test analytics back end: it only journals. */
public final class FirebaseWrapper {
    private FirebaseWrapper() {}

    public static void addParameter(String key, String value) {
        Journal.enter(key, value);
    }

    public static void logEvent(String name) {
        Journal.enter(name);
    }
}
