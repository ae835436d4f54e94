package com.kelvo.library;

import com.kelvo.desktop.DesktopServices;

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
 * in the app's data folder.
 */
public final class FirebaseWrapper {
    public static final String FILE = "analytics.jsonl";

    // Only the engine thread calls in.
    private static final Map<String, String> pending = new TreeMap<>();

    private FirebaseWrapper() {}

    public static void addParameter(String key, String value) {
        pending.put(String.valueOf(key), String.valueOf(value));
    }

    public static void logEvent(String name) {
        StringBuilder line = new StringBuilder();
        line.append("{\"t\":").append(DesktopServices.sceneTime());
        line.append(",\"event\":").append(quote(String.valueOf(name)));
        line.append(",\"params\":{");
        boolean first = true;
        for (Map.Entry<String, String> p : pending.entrySet()) {
            line.append(first ? "" : ",").append(quote(p.getKey())).append(':').append(quote(p.getValue()));
            first = false;
        }
        line.append("}}\n");
        pending.clear();
        Path path = Paths.get(DesktopServices.dataFolder(), FILE);
        try {
            Files.write(path, line.toString().getBytes(StandardCharsets.UTF_8), StandardOpenOption.CREATE,
                    StandardOpenOption.APPEND);
        } catch (IOException e) {
            DesktopServices.logError("analytics: cannot append to " + path + "; event " + name + " dropped");
        }
    }

    static String quote(String s) {
        StringBuilder out = new StringBuilder("\"");
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            switch (c) {
                case '"': out.append("\\\""); break;
                case '\\': out.append("\\\\"); break;
                case '\n': out.append("\\n"); break;
                case '\r': out.append("\\r"); break;
                case '\t': out.append("\\t"); break;
                default:
                    if (c < 0x20) {
                        out.append(String.format("\\u%04x", (int) c));
                    } else {
                        out.append(c);
                    }
            }
        }
        return out.append('"').toString();
    }
}
