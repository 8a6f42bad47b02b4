// The HTTP/JSON interface as a browser-based POS meets it: merovan-cli with --http, a real HTTP
// client over loopback, merovan-register on a pseudo-terminal. Every answer is recorded and
// checked against docs/api.yaml at the end of each test.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "core/common/codepage.h"
#include "core/common/text.h"
#include "core/vat/vat_table.h"
#include "exchange_fixture.h"
#include "support/net_namespace_pair.h"

namespace merovan::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kFixtures = fs::path(MEROVAN_FIXTURES_DIR) / "cli";
const fs::path kSource = fs::path(MEROVAN_FIXTURES_DIR).parent_path().parent_path();
const fs::path kApiDocument = kSource / "docs" / "api.yaml";
const fs::path kValidator = kSource / "tests" / "apps" / "validate_api.py";

std::string withoutDates(const std::string& text) {
    static const std::regex dateTime(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)");
    return std::regex_replace(text, dateTime, "DD/MM/YYYY hh:mm:ss");
}

// A port nobody listens on now.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

class HttpEndToEnd : public ExchangeFixture {
  protected:
    void SetUp() override {
        ExchangeFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_TRUE(vat::saveVatRates((work_ / vat::kVatFileName).string(), {24, 13, 6, 0, 17}));
        startRegister(scenario_);
        writeParam();
        port_ = freePort();
    }

    void TearDown() override {
        if (!answers_.empty()) {
            const fs::path record = base_ / "answers.jsonl";
            std::ofstream(record) << answers_;
            const std::string command = "python3 " + kValidator.string() + " " +
                                        kApiDocument.string() + " " + record.string() + " >" +
                                        (base_ / "validation.txt").string() + " 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0) << readFile(base_ / "validation.txt");
        }
        cli_.reset();
        ExchangeFixture::TearDown();
    }

    void startHttp(std::vector<std::string> launcher = {}, const std::string& address = {}) {
        launcher.insert(launcher.end(),
                        {kCli, "--result-dir", exchange_.string(), "--http",
                         (address.empty() ? "127.0.0.1" : address) + ":" + std::to_string(port_)});
        cli_ = std::make_unique<ChildProcess>(launcher, work_, "cli");
        ASSERT_TRUE(eventually([&] { return get("/v1/status").status == 200; }, 10s))
            << cli_->errorOutput();
    }

    struct Answer {
        int status = 0;
        json body;
        std::string text;
    };

    Answer send(const std::string& method, const std::string& path, const std::string& body = {},
                httplib::Headers headers = {}, const std::string& host = "127.0.0.1",
                const std::string& contentType = "text/plain") {
        httplib::Client client(host, port_);
        client.set_read_timeout(90s);
        httplib::Result result = method == "GET" ? client.Get(path, headers)
                                 : method == "POST"
                                     ? client.Post(path, headers, body, contentType.c_str())
                                     : client.Delete(path, headers);
        if (!result) {
            return {};
        }
        record(method, path, result->status, result->get_header_value("Content-Type"),
               result->body);
        Answer answer{result->status, json::parse(result->body, nullptr, false), result->body};
        return answer;
    }
    Answer get(const std::string& path) { return send("GET", path); }
    Answer post(const std::string& key, const std::string& body) {
        return send("POST", "/v1/jobs", body, {{"Idempotency-Key", key}});
    }
    void record(const std::string& method, std::string path, int status,
                const std::string& contentType, const std::string& body) {
        path = path.substr(0, path.find('?'));
        answers_ += json{{"method", method},
                         {"path", path},
                         {"status", status},
                         {"contentType", contentType},
                         {"body", body}}
                        .dump() +
                    "\n";
    }

    // A plain socket, for what an HTTP client would not send.
    int connectTo() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return fd;
    }
    // What the server answers before it closes the socket.
    static std::string readReply(int fd) {
        std::string reply;
        char piece[4096];
        for (ssize_t got; (got = ::read(fd, piece, sizeof piece)) > 0;) {
            reply.append(piece, static_cast<std::size_t>(got));
            if (reply.find("\r\n\r\n") != std::string::npos &&
                reply.find('}', reply.find("\r\n\r\n")) != std::string::npos) {
                break;
            }
        }
        ::close(fd);
        return reply;
    }

    std::string job(const std::string& name, const std::string& tag) const {
        return receiptJob((exchange_ / (name + ".result")).string(), tag);
    }
    std::string expectedResult(const std::string& tag, int next) const {
        return common::replaceAll(
            common::replaceAll(readFile(kFixtures / "receipt.result"), "@TAG@", tag), "@NEXT@",
            std::to_string(next));
    }
    // The answer once the job has ended.
    json finished(const std::string& id) {
        const Answer answer = get("/v1/jobs/" + id + "?wait=30");
        EXPECT_EQ(answer.status, 200);
        return answer.body;
    }
    // Receipts printed: each has one subtotal.
    std::size_t receipts() const { return countInTraffic("KXST"); }
    void awaitPrinting() {
        ASSERT_TRUE(eventually([&] { return get("/v1/status").body["state"] == "printing"; }, 10s))
            << cli_->errorOutput();
    }

    std::string scenario_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> cli_;
    std::string answers_;
};

TEST_F(HttpEndToEnd, APostedJobPrintsAsTheSameJobDroppedAsAFile) {
    startHttp();
    awaitPrinting();
    const std::string before = traffic();
    dropJob("print.1", job("dropped", "ONE"));
    ASSERT_TRUE(awaitResult(exchange_ / "dropped.result", 20s)) << cli_->errorOutput();
    const std::string dropped = traffic();

    const Answer accepted = post("key-1", job("posted", "ONE"));
    ASSERT_EQ(accepted.status, 202) << accepted.text;
    const json done = finished(accepted.body["id"]);
    EXPECT_EQ(done["state"], "done");
    EXPECT_EQ(done["exitCode"], 0);
    // The same commands again, and the same result file but for the register's counter.
    EXPECT_EQ(traffic(), dropped + dropped.substr(before.size()));
    EXPECT_EQ(withoutDates(readFile(exchange_ / "dropped.result")), expectedResult("ONE", 2));
    const std::string posted = readFile(exchange_ / "posted.result");
    EXPECT_EQ(withoutDates(posted), expectedResult("ONE", 3));
    // The answer holds the lines as the file does, and what they say.
    std::string lines;
    for (const auto& line : done["resultLines"]) {
        lines += line.get<std::string>() + "\r\n";
    }
    EXPECT_EQ(lines, posted);
    EXPECT_EQ(done["result"]["tag"], "ONE");
    EXPECT_EQ(done["result"]["receiptNumbers"], json({1, 3, 0}));
}

TEST_F(HttpEndToEnd, AKeyPrintsOnceAcrossAKillAndAnotherKeyPrintsAgain) {
    startHttp();
    const std::string body = job("one", "ONE");
    const Answer first = post("same-key", body);
    ASSERT_EQ(first.status, 202) << first.text;
    const std::string id = first.body["id"];
    EXPECT_EQ(finished(id)["state"], "done");
    const Answer second = post("same-key", body);
    EXPECT_EQ(second.status, 200);
    EXPECT_EQ(second.body["id"], id);
    EXPECT_EQ(second.body["state"], "done");

    cli_->signal(SIGKILL);
    cli_->wait(10s);
    startHttp();
    const Answer third = post("same-key", body);
    EXPECT_EQ(third.status, 200) << third.text;
    EXPECT_EQ(third.body["id"], id);
    EXPECT_EQ(get("/v1/jobs/" + id).body["resultLines"], finished(id)["resultLines"]);
    EXPECT_EQ(receipts(), 1U);

    // A changed body under the key is refused; the same body under another key prints again.
    const Answer changed = post("same-key", job("two", "TWO"));
    EXPECT_EQ(changed.status, 409);
    EXPECT_EQ(changed.body["error"], "key-reused");
    const Answer other = post("other-key", body);
    ASSERT_EQ(other.status, 202);
    EXPECT_NE(other.body["id"], id);
    EXPECT_EQ(finished(other.body["id"])["state"], "done");
    EXPECT_EQ(receipts(), 2U);

    // Reports and the error clear run between jobs and answer what the register said.
    const Answer report = send("POST", "/v1/reports/x");
    EXPECT_EQ(report.status, 200) << report.text;
    EXPECT_EQ(report.body["outcome"], "done");
    EXPECT_EQ(countInTraffic("KX0T1"), 1U);
    EXPECT_EQ(send("POST", "/v1/clear-error").body["outcome"], "done");
}

TEST_F(HttpEndToEnd, RefusedRequestsGetTheDocumentedErrorsAndReachNoRegister) {
    startHttp();
    const std::size_t before = traffic().size();
    EXPECT_EQ(post("", job("a", "A")).status, 400);  // no key
    EXPECT_EQ(
        send("POST", "/v1/jobs", std::string((1U << 20U) + 1, 'x'), {{"Idempotency-Key", "big"}})
            .status,
        413);
    const Answer greek =
        send("POST", "/v1/jobs",
             common::cp1253ToUtf8(job("a", "A")) + "com   \xe2\x82\xac \xe4\xb8\xad\r\n",
             {{"Idempotency-Key", "utf8"}}, "127.0.0.1", "text/plain; charset=utf-8");
    EXPECT_EQ(greek.status, 400);
    EXPECT_NE(greek.text.find("中"), std::string::npos) << greek.text;
    EXPECT_EQ(get("/v1/nothing").status, 404);
    EXPECT_EQ(get("/v1/jobs/0123456789abcdef").status, 404);
    EXPECT_EQ(get("/v1/jobs/x?wait=soon").status, 400);
    EXPECT_EQ(send("DELETE", "/v1/jobs").status, 405);
    EXPECT_EQ(get("/v1/reports/x").status, 405);

    // Not HTTP at all: the library's refusal in the interface's words.
    const int fd = connectTo();
    const std::string garbage = "HELLO THERE\r\n\r\n";
    ASSERT_EQ(::write(fd, garbage.data(), garbage.size()), static_cast<ssize_t>(garbage.size()));
    const std::string reply = readReply(fd);
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 400")) << reply;
    const std::string body = reply.substr(reply.find("\r\n\r\n") + 4);
    record("GET", "/", 400, "application/json", body);
    EXPECT_EQ(json::parse(body, nullptr, false)["error"], "bad-request");

    EXPECT_EQ(traffic().size(), before);
    EXPECT_FALSE(fs::exists(exchange_ / "a.result"));
}

class HttpSlowPayment : public HttpEndToEnd {
  protected:
    HttpSlowPayment() { scenario_ = "late KX610T1 2000\n"; }
};

TEST_F(HttpSlowPayment, AJobCutShortByAKillIsRecoveredAndNotPrintedAgainForItsKey) {
    startHttp();
    awaitPrinting();
    const std::string body = job("cut", "CUT");
    const Answer accepted = post("cut-key", body);
    ASSERT_EQ(accepted.status, 202);
    const std::string id = accepted.body["id"];
    // Killed while the register takes its time over the payment.
    ASSERT_TRUE(eventually([&] { return countInTraffic("KX610T1") == 1; }, 20s));
    cli_->signal(SIGKILL);
    cli_->wait(10s);

    startHttp();
    const json recovered = finished(id);
    EXPECT_EQ(recovered["state"], "interrupted") << recovered.dump();
    EXPECT_EQ(recovered["recovery"], "complete");
    const std::string after = traffic();
    const Answer again = post("cut-key", body);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["state"], "interrupted");
    EXPECT_EQ(get("/v1/jobs/" + id + "?wait=1").status, 200);
    EXPECT_EQ(traffic(), after);
    EXPECT_EQ(countInTraffic("KX610T1"), 1U);
}

TEST_F(HttpEndToEnd, AnAddressOffThisMachineAsksForTheToken) {
    if (!NetNamespacePair::available()) {
        GTEST_SKIP() << "needs root and the ip tool for a network namespace";
    }
    const NetNamespacePair pair;
    ASSERT_TRUE(pair.ok());
    const std::string address = NetNamespacePair::kDriverAddress;
    const std::vector<std::string> inside{"/usr/bin/env", "ip", "netns", "exec", pair.driver()};
    std::ofstream(work_ / "merovan.conf") << "token-file = " << (work_ / "token").string() << "\n";

    // Without the token file, and with one others may read, the program does not start.
    std::vector<std::string> argv = inside;
    argv.insert(argv.end(), {kCli, "--http", address + ":" + std::to_string(port_)});
    ChildProcess missing(argv, work_, "missing");
    EXPECT_EQ(missing.wait(10s), std::optional(5));
    EXPECT_NE(missing.errorOutput().find("token"), std::string::npos) << missing.errorOutput();
    std::ofstream(work_ / "token") << "s3cret-token-of-the-shop\n";
    ::chmod((work_ / "token").c_str(), 0644);
    ChildProcess exposed(argv, work_, "exposed");
    EXPECT_EQ(exposed.wait(10s), std::optional(5));
    EXPECT_NE(exposed.errorOutput().find("chmod 600"), std::string::npos);

    ::chmod((work_ / "token").c_str(), 0600);
    std::vector<std::string> launcher = inside;
    cli_ = std::make_unique<ChildProcess>(
        [&] {
            launcher.insert(launcher.end(), {kCli, "--result-dir", exchange_.string(), "--http",
                                             address + ":" + std::to_string(port_)});
            return launcher;
        }(),
        work_, "cli");
    NetNamespacePair::inside(pair.register_(), [&] {
        const std::string peer = address;
        ASSERT_TRUE(
            eventually([&] { return send("GET", "/v1/status", {}, {}, peer).status == 401; }, 10s))
            << cli_->errorOutput();
        EXPECT_EQ(
            send("GET", "/v1/status", {}, {{"Authorization", "Bearer wrong-token-of-shop"}}, peer)
                .status,
            401);
        const Answer allowed = send("GET", "/v1/status", {},
                                    {{"Authorization", "Bearer s3cret-token-of-the-shop"}}, peer);
        EXPECT_EQ(allowed.status, 200);
        EXPECT_TRUE(allowed.body.contains("state"));
    });
}

}  // namespace
}  // namespace merovan::testing
