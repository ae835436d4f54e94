package com.kelvo.wrapper;

import com.kelvo.hosttest.Journal;

/**
 * A test host in place of the desktop's: it journals every call, has no showMail at all, and its showMore
 * throws. Its copyFileToSD answers from a thread of its own, as a phone's host does once the copy is done.
 */
public final class CreativeWrapper {
    // The copy-finished text: characters beyond the first plane and a format directive, to cross both ways.
    public static final String COPIED_TEXT = "Gespeichert \u00fc \ud83c\udfa8 100% %s: ";

    private CreativeWrapper() {}

    public static void showRate() {
        Journal.enter();
    }

    public static void showMore() {
        Journal.enter();
        throw new IllegalStateException("the store is closed");
    }

    public static void copyFileToSD(String fullPath, String name) throws InterruptedException {
        Journal.enter(fullPath, name);
        Thread io = new Thread(() -> onCopyFileToSDSuccess(COPIED_TEXT + name), "host-io");
        io.start();
        io.join();
    }

    public static native void onAppPaused();

    public static native void onAppResumed();

    public static native void onCopyFileToSDSuccess(String text);
}
