package com.kelvo.library;

import com.kelvo.hosttest.Journal;

/** A test analytics back end: it only journals, and throws for the exit dialog's screen event. */
public final class FirebaseWrapper {
    public static final String REFUSED_EVENT = "SceneDialogExit";

    private FirebaseWrapper() {}

    public static void addParameter(String key, String value) {
        Journal.enter(key, value);
    }

    public static void logEvent(String name) {
        Journal.enter(name);
        if (REFUSED_EVENT.equals(name)) {
            throw new IllegalArgumentException("no events from " + name);
        }
    }
}
