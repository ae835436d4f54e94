// The host bridge with a backend in place of its registry: what the event log and the log say about found,
// missing and failing methods, and that a failure leaves the next call unharmed.
#include "engine/json.hpp"
#include "fake_platform.hpp"

#include <gtest/gtest.h>

namespace eng {
namespace {

// A backend with two methods: "ok" works, "fail" reports an exception; anything else does not exist.
class ScriptedBackend final : public HostBackend {
public:
    std::vector<std::string> called;
    bool find(const std::string&, const std::string& method, const std::string&) override {
        return method == "ok" || method == "fail";
    }
    std::optional<std::string> call(const std::string&, const std::string& method, const std::string&,
                                    const std::vector<HostArg>& args) override {
        called.push_back(method + "(" + std::to_string(args.size()) + ")");
        if (method == "fail") {
            return "threw java.lang.RuntimeException: no";
        }
        return std::nullopt;
    }
};

TEST(HostBridgeBackend, MissingAndFailingMethodsAreLoggedWithClassMethodAndDescriptorAndTheNextCallWorks) {
    test::TestEngine te;
    auto backend = std::make_unique<ScriptedBackend>();
    ScriptedBackend* seen = backend.get();
    HostBridge& host = te.engine->host();
    host.registerStatic("a/B", "ok", "()V", [](const std::vector<HostArg>&) { FAIL() << "the registry is not used"; });
    host.setBackend(std::move(backend));

    EXPECT_FALSE(host.callStatic("a/B", "missing", "(I)V", {1}));
    EXPECT_TRUE(host.callStatic("a/B", "fail", "(Ljava/lang/String;)V", {std::string("x")}));
    EXPECT_TRUE(host.callStatic("a/B", "ok", "()V", {}));
    EXPECT_EQ(seen->called, (std::vector<std::string>{"fail(1)", "ok(0)"}));

    const auto& lines = te.engine->events().lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find(R"("method":"missing","sig":"(I)V","args":[1],"found":false)"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find(R"("type":"host","class":"a/B","method":"fail")"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(R"("type":"host-error","class":"a/B","method":"fail","sig":"(Ljava/lang/String;)V",)"
                            R"("error":"threw java.lang.RuntimeException: no")"),
              std::string::npos)
        << lines[2];
    EXPECT_NE(lines[3].find(R"("method":"ok","sig":"()V","args":[],"found":true)"), std::string::npos) << lines[3];

    std::vector<std::string> errors;
    for (const auto& l : te.logs) {
        if (l.level == LogLevel::Error) {
            errors.push_back(l.message);
        }
    }
    EXPECT_EQ(errors, (std::vector<std::string>{"no host method a/B.missing (I)V",
                                                "host method a/B.fail (Ljava/lang/String;)V failed: threw "
                                                "java.lang.RuntimeException: no"}));
}

} // namespace
} // namespace eng
