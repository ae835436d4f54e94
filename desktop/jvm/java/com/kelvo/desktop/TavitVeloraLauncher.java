package com.kelvo.desktop;

import com.kelvo.wrapper.CreativeWrapper;

import java.net.URISyntaxException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

/**
 * Runs the app from its shared library inside this Java VM, with this VM's classes as its host: the app's host
 * calls reach {@link CreativeWrapper} and {@link com.kelvo.library.FirebaseWrapper} through JNI.
 *
 * <pre>
 *   java -jar tavitvelora.jar [--library /abs/libtavitvelora.so] [the options of tavitvelora]
 * </pre>
 *
 * The library is loaded by absolute path: the one given with --library, else libtavitvelora.so beside this jar.
 * Every other option goes to the app unchanged (headless with a script, in a window, the monkey, ...).
 */
public final class TavitVeloraLauncher {
    public static final String LIBRARY_FILE = "libtavitvelora.so";

    // The Java host writes its JSON lines with Gson. The jar's manifest names the jar of Debian's
    // libgoogle-gson-java; a class path without it is refused at the start, not at the first event.
    private static final String GSON_CLASS = "com.google.gson.Gson";

    private TavitVeloraLauncher() {}

    public static void main(String[] args) {
        List<String> appArgs = new ArrayList<>();
        Path library = null;
        for (int i = 0; i < args.length; ++i) {
            if (args[i].equals("--library")) {
                if (i + 1 >= args.length) {
                    System.err.println("tavitvelora: --library needs a path");
                    System.exit(2);
                }
                library = Paths.get(args[++i]);
            } else {
                appArgs.add(args[i]);
            }
        }
        if (library == null) {
            library = besideThisJar();
        }
        System.exit(launch(library, appArgs.toArray(new String[0])));
    }

    /**
     * Loads the library (once per VM) and runs the app on the calling thread, which becomes the engine thread,
     * until it ends. Returns the app's exit status.
     */
    public static int launch(Path library, String[] appArgs) {
        if (!gsonFound()) {
            System.err.println("tavitvelora: the Gson library (" + GSON_CLASS + ") is not on the class path; install"
                    + " the Debian package libgoogle-gson-java (/usr/share/java/gson.jar) or put its jar on the class path");
            return 1;
        }
        Path absolute = library.toAbsolutePath().normalize();
        try {
            System.load(absolute.toString());
        } catch (UnsatisfiedLinkError e) {
            System.err.println("tavitvelora: cannot load " + absolute + ": " + e.getMessage());
            return 1;
        }
        return run(appArgs);
    }

    /** The app's own program, with the options of tavitvelora. */
    private static native int run(String[] appArgs);

    // The app calls these for the automation's pause and resume: like a phone's activity, the host calls the
    // entry points from a thread of its own, never the engine's. The call is complete when these return, so a
    // script's next command finds the work queued.
    static void pauseFromHostThread() throws InterruptedException {
        onHostThread(CreativeWrapper::onAppPaused);
    }

    static void resumeFromHostThread() throws InterruptedException {
        onHostThread(CreativeWrapper::onAppResumed);
    }

    private static void onHostThread(Runnable call) throws InterruptedException {
        Thread host = new Thread(call, "host-ui");
        host.start();
        host.join();
    }

    private static boolean gsonFound() {
        try {
            Class.forName(GSON_CLASS, false, TavitVeloraLauncher.class.getClassLoader());
            return true;
        } catch (ClassNotFoundException | LinkageError e) {
            return false;
        }
    }

    private static Path besideThisJar() {
        try {
            Path jar = Paths.get(TavitVeloraLauncher.class.getProtectionDomain().getCodeSource().getLocation().toURI());
            return jar.resolveSibling(LIBRARY_FILE);
        } catch (URISyntaxException | SecurityException | NullPointerException e) {
            return Paths.get(LIBRARY_FILE);
        }
    }
}
