package com.kelvo.wrapper;

import com.kelvo.desktop.DesktopServices;

import java.io.IOException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

/**
 * The desktop's device and app services for the app (static methods it calls through JNI), and the app's native
 * entry points.
 *
 * <ul>
 *   <li>showRate, showMore, showMail: the store page, the maker's apps page and a mail to the maker, through the
 *       app's open-URL service (only http, https and mailto addresses are opened);</li>
 *   <li>copyFileToSD(fullPath, name): copies a saved drawing from the app's data folder into the pictures folder,
 *       never over an earlier copy, then reports back through onCopyFileToSDSuccess.</li>
 * </ul>
 */
public final class CreativeWrapper {
    private CreativeWrapper() {}

    public static void showRate() {
        DesktopServices.openUrl(DesktopServices.storePageUrl());
    }

    public static void showMore() {
        DesktopServices.openUrl(DesktopServices.appsPageUrl());
    }

    public static void showMail() {
        DesktopServices.openUrl("mailto:" + DesktopServices.mailAddress());
    }

    public static void copyFileToSD(String fullPath, String name) {
        Path copied = copyIntoPictures(fullPath, name);
        if (copied == null) {
            return; // refused or failed, with a log line; never reported as done
        }
        DesktopServices.fileWritten(copied.toString());
        onCopyFileToSDSuccess("Saved to " + copied);
    }

    // The app's entry points. They may be called on any thread: the app queues their work for its engine thread.
    public static native void onAppPaused();

    public static native void onAppResumed();

    public static native void onCopyFileToSDSuccess(String text);

    private static Path copyIntoPictures(String fullPath, String name) {
        if (fullPath == null || name == null) {
            DesktopServices.logError("copyFileToSD: no path or no name; nothing copied");
            return null;
        }
        // Only the last part of the name is used, so the name cannot point elsewhere in the file system.
        Path fileName = Paths.get(name).getFileName();
        String file = fileName == null ? "" : fileName.toString();
        if (file.isEmpty() || file.equals(".") || file.equals("..")) {
            DesktopServices.logError("copyFileToSD: \"" + name + "\" names no file; nothing copied");
            return null;
        }
        Path source = Paths.get(fullPath);
        // The app only hands over its own saved drawings, which live in its data folder.
        if (!isInside(source, Paths.get(DesktopServices.dataFolder()))) {
            DesktopServices.logError("copyFileToSD: " + fullPath + " is outside the data folder; nothing copied");
            return null;
        }
        if (!Files.isRegularFile(source)) {
            DesktopServices.logError("copyFileToSD: " + fullPath + " is not a file; nothing copied");
            return null;
        }
        Path dir = Paths.get(DesktopServices.picturesFolder());
        try {
            Files.createDirectories(dir);
        } catch (IOException e) {
            DesktopServices.logError("copyFileToSD: cannot create " + dir + ": " + e);
            return null;
        }
        int dot = file.lastIndexOf('.');
        String stem = dot > 0 ? file.substring(0, dot) : file;
        String ext = dot > 0 ? file.substring(dot) : "";
        for (int n = 1; n < 10000; ++n) {
            Path candidate = dir.resolve(n == 1 ? file : stem + "-" + n + ext);
            try {
                // Without REPLACE_EXISTING the copy refuses an existing file, even one that appeared just now.
                return Files.copy(source, candidate);
            } catch (FileAlreadyExistsException e) {
                // taken: try the next name
            } catch (IOException e) {
                DesktopServices.logError("copyFileToSD: cannot copy to " + candidate + ": " + e);
                return null;
            }
        }
        DesktopServices.logError("copyFileToSD: no free name for " + file + " in " + dir);
        return null;
    }

    // True when `path` lies inside `dir`, both with . and .. and links resolved as far as they exist.
    private static boolean isInside(Path path, Path dir) {
        Path p = resolved(path);
        Path d = resolved(dir);
        return !p.equals(d) && p.startsWith(d);
    }

    private static Path resolved(Path path) {
        Path absolute = path.toAbsolutePath().normalize();
        try {
            return absolute.toRealPath();
        } catch (IOException e) {
            return absolute;
        }
    }
}
