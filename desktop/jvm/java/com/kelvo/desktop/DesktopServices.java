package com.kelvo.desktop;

/**
 * What the desktop's Java host reaches in the running app: its open-URL service, its folders, its settings and
 * its event log. Call these only from host methods, which the app calls on its engine thread; from any other
 * thread they refuse with a log line and return nothing.
 */
public final class DesktopServices {
    private DesktopServices() {}

    /** Hands an http, https or mailto address to the system (headless: records it); false when refused. */
    public static native boolean openUrl(String url);

    /** The app's writable folder, ending in a separator. */
    public static native String dataFolder();

    /** Where saved drawings are copied for the user (the --pictures option, or the default), ending in a separator. */
    public static native String picturesFolder();

    /** The maker's addresses, from the app's settings or their defaults. */
    public static native String storePageUrl();

    public static native String appsPageUrl();

    /** Without "mailto:". */
    public static native String mailAddress();

    /** The app's scene time in seconds. */
    public static native double sceneTime();

    /** Records a file the host wrote for the app (a "file" event). */
    public static native void fileWritten(String path);

    /** One error line in the app's log, tagged HOST. */
    public static native void logError(String message);
}
