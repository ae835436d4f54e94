package com.kelvo.hosttest;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;

/**
 * What the test host was called with, as the Java side saw it: one JSON line per call, appended to the file
 * named by the system property tavitvelora.journal, with the class, the method and the descriptor of the Java
 * method that was actually entered (read from the stack, not written by hand), its arguments and the name of
 * the calling thread.
 */
public final class Journal {
    private static final StackWalker walker = StackWalker.getInstance(StackWalker.Option.RETAIN_CLASS_REFERENCE);

    private Journal() {}

    /** Called first thing by every host method, with that method's arguments. */
    public static void enter(Object... args) {
        StackWalker.StackFrame caller = walker.walk(frames -> frames.skip(1).findFirst()).orElseThrow();
        StringBuilder line = new StringBuilder("{\"thread\":").append(quote(Thread.currentThread().getName()));
        line.append(",\"class\":").append(quote(caller.getDeclaringClass().getName().replace('.', '/')));
        line.append(",\"method\":").append(quote(caller.getMethodName()));
        line.append(",\"sig\":").append(quote(caller.getDescriptor()));
        line.append(",\"args\":[");
        for (int i = 0; i < args.length; ++i) {
            line.append(i == 0 ? "" : ",").append(quote(String.valueOf(args[i])));
        }
        line.append("]}\n");
        write(line.toString());
    }

    private static synchronized void write(String line) {
        String path = System.getProperty("tavitvelora.journal");
        if (path == null) {
            return;
        }
        try {
            Files.write(Paths.get(path), line.getBytes(StandardCharsets.UTF_8), StandardOpenOption.CREATE,
                    StandardOpenOption.APPEND);
        } catch (IOException e) {
            throw new IllegalStateException("cannot write the journal " + path, e);
        }
    }

    private static String quote(String s) {
        StringBuilder out = new StringBuilder("\"");
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            if (c == '"' || c == '\\') {
                out.append('\\').append(c);
            } else if (c < 0x20) {
                out.append(String.format("\\u%04x", (int) c));
            } else {
                out.append(c);
            }
        }
        return out.append('"').toString();
    }
}
