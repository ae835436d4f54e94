package com.kelvo.hosttest;

import com.google.gson.Gson;
import com.google.gson.GsonBuilder;
import com.google.gson.JsonArray;
import com.google.gson.JsonObject;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;

/**
 * What the test host was called with, as the Java side saw it: one JSON line per call, appended to the file
 * named by the system property tavitvelora.journal, with the name of the calling thread, the class, the method
 * and the descriptor of the Java method that was actually entered (read from the stack, not written by hand),
 * and its arguments.
 */
public final class Journal {
    private static final StackWalker walker = StackWalker.getInstance(StackWalker.Option.RETAIN_CLASS_REFERENCE);
    private static final Gson gson = new GsonBuilder().disableHtmlEscaping().create();

    private Journal() {}

    /** Called first thing by every host method, with that method's arguments. */
    public static void enter(Object... args) {
        StackWalker.StackFrame caller = walker.walk(frames -> frames.skip(1).findFirst()).orElseThrow();
        JsonObject line = new JsonObject();
        line.addProperty("thread", Thread.currentThread().getName());
        line.addProperty("class", caller.getDeclaringClass().getName().replace('.', '/'));
        line.addProperty("method", caller.getMethodName());
        line.addProperty("sig", caller.getDescriptor());
        JsonArray values = new JsonArray();
        for (Object a : args) {
            values.add(String.valueOf(a));
        }
        line.add("args", values);
        write(gson.toJson(line) + "\n");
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
}
