package com.kelvo.wrapper;

import com.kelvo.desktop.DesktopServices;

import java.io.IOException;
import java.nio.channels.FileChannel;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;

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
        // In words a parent understands: the folder and the picture's name, as the desktop window says it.
        onCopyFileToSDSuccess("Saved in " + copied.getParent() + " as " + copied.getFileName());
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
        // The copy is written whole under a hidden name in the same folder, then linked to its own: a link never
        // replaces a file, so no earlier copy is lost, and the folder never shows part of a picture, also when the
        // app is killed or the disk fills during the copy.
        Path partial = dir.resolve("." + file + ".partial-" + ProcessHandle.current().pid());
        try {
            Files.deleteIfExists(partial); // left by an earlier run of this process id that was killed
            writeWholeCopy(source, partial);
        } catch (IOException e) {
            deleteQuietly(partial);
            DesktopServices.logError("copyFileToSD: cannot write a copy of " + source + " into " + dir + ": " + e);
            return null;
        }
        int dot = file.lastIndexOf('.');
        String stem = dot > 0 ? file.substring(0, dot) : file;
        String ext = dot > 0 ? file.substring(dot) : "";
        try {
            for (int n = 1; n < 10000; ++n) {
                Path candidate = dir.resolve(n == 1 ? file : stem + "-" + n + ext);
                try {
                    return Files.createLink(candidate, partial);
                } catch (FileAlreadyExistsException e) {
                    // taken: try the next name
                } catch (IOException | UnsupportedOperationException e) {
                    DesktopServices.logError("copyFileToSD: cannot copy to " + candidate + ": " + e);
                    return null;
                }
            }
            DesktopServices.logError("copyFileToSD: no free name for " + file + " in " + dir);
            return null;
        } finally {
            deleteQuietly(partial);
        }
    }

    // Copies `source` into the new file `target` and forces it to the disk.
    private static void writeWholeCopy(Path source, Path target) throws IOException {
        try (FileChannel in = FileChannel.open(source, StandardOpenOption.READ);
                FileChannel out = FileChannel.open(target, StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE)) {
            long size = in.size();
            for (long done = 0; done < size;) {
                long moved = in.transferTo(done, size - done, out);
                if (moved <= 0) {
                    throw new IOException("the drawing ended early while it was copied");
                }
                done += moved;
            }
            out.force(true);
        }
    }

    private static void deleteQuietly(Path path) {
        try {
            Files.deleteIfExists(path);
        } catch (IOException e) {
            // nothing more to do: a hidden leftover, removed by the next copy of this process id
        }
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
