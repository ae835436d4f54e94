package com.kelvo.library;

import com.kelvo.desktop.DesktopServices;

import com.google.gson.Gson;
import com.google.gson.GsonBuilder;
import com.google.gson.JsonObject;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import java.util.Map;
import java.util.TreeMap;

/**
 * The desktop's analytics back end for the app: each event with the parameters given since the previous one,
 * appended as one JSON line {"t": scene seconds, "event": name, "params": {key: value, ...}} to analytics.jsonl
 * in the app's data folder, the parameters in the order of their keys.
 */
public final class FirebaseWrapper {
    public static final String FILE = "analytics.jsonl";

    // Compact, one line; characters outside ASCII are written as they are (the file is UTF-8).
    private static final Gson gson = new GsonBuilder().disableHtmlEscaping().create();

    // Only the engine thread calls in.
    private static final Map<String, String> pending = new TreeMap<>();

    private FirebaseWrapper() {}

    public static void addParameter(String key, String value) {
        pending.put(String.valueOf(key), String.valueOf(value));
    }

    public static void logEvent(String name) {
        // A JsonObject keeps its members in the order they are added.
        JsonObject line = new JsonObject();
        line.addProperty("t", DesktopServices.sceneTime());
        line.addProperty("event", String.valueOf(name));
        JsonObject params = new JsonObject();
        pending.forEach(params::addProperty);
        line.add("params", params);
        pending.clear();
        Path path = Paths.get(DesktopServices.dataFolder(), FILE);
        try {
            Files.write(path, (gson.toJson(line) + "\n").getBytes(StandardCharsets.UTF_8), StandardOpenOption.CREATE,
                    StandardOpenOption.APPEND);
        } catch (IOException e) {
            DesktopServices.logError("analytics: cannot append to " + path + "; event " + name + " dropped");
        }
    }
}
