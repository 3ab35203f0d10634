// Answers recorded from a Radicale server (tests/subscriptions/data), the
// conversion of its calendar data, and how subscribed appointments join the
// user's own in the store: order, notices, and the data file left alone.
#include "alarm/AlarmEvaluator.h"
#include "schedule/ScheduleStore.h"
#include "subscriptions/CalendarDiscovery.h"
#include "subscriptions/CalendarSubscriptions.h"
#include "subscriptions/CertificateTrust.h"
#include "subscriptions/CredentialScope.h"
#include "subscriptions/EventConversion.h"
#include "subscriptions/Multistatus.h"
#include "subscriptions/NetworkSyncMachinery.h"
#include "subscriptions/SubscriptionSync.h"
#include "support/ManualClock.h"
#include "support/RecordingNotices.h"
#include "support/StoredEntries.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <utility>

using namespace tanzo;

namespace {

// The recorded calendar's first day.
const QDate kToday(2026, 12, 7);

QByteArray answer(const char* name) {
    QFile f(QStringLiteral(TANZO_DAV_ANSWERS "/%1").arg(QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString hhmm(const ScheduleEntry& e) {
    const HourMinute hm = e.startHourMinute();
    return QStringLiteral("%1 %2:%3")
        .arg(e.date().toString(Qt::ISODate))
        .arg(hm.hour, 2, 10, QLatin1Char('0'))
        .arg(hm.minute, 2, 10, QLatin1Char('0'));
}

class SubscriptionsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }
};

TEST_F(SubscriptionsTest, RecordedAnswersParse) {
    const auto propfind = parseMultistatus(answer("radicale-propfind.xml"), 10);
    ASSERT_TRUE(propfind);
    ASSERT_EQ(propfind->size(), 1u);
    EXPECT_TRUE(propfind->front().isCalendar);
    EXPECT_FALSE(propfind->front().collectionTag.isEmpty());

    const auto query = parseMultistatus(answer("radicale-query.xml"), 10);
    ASSERT_TRUE(query);
    ASSERT_EQ(query->size(), 2u);
    // Hrefs come back decoded, so that they compare with the cached ones.
    EXPECT_EQ((*query)[0].href, QStringLiteral("/tanzo/work/daily event.ics"));
    EXPECT_EQ((*query)[0].status, 200);
    EXPECT_TRUE((*query)[0].etag.startsWith(QLatin1Char('"')));
    EXPECT_TRUE((*query)[0].calendarData.isEmpty());

    const auto multiget = parseMultistatus(answer("radicale-multiget.xml"), 10);
    ASSERT_TRUE(multiget);
    ASSERT_EQ(multiget->size(), 3u);
    EXPECT_EQ((*multiget)[0].href, QStringLiteral("/tanzo/work/gone.ics"));
    EXPECT_EQ((*multiget)[0].status, 404);
    EXPECT_EQ((*multiget)[1].status, 200);
    EXPECT_TRUE((*multiget)[1].calendarData.startsWith("BEGIN:VCALENDAR"));
    EXPECT_EQ((*multiget)[1].etag, (*query)[0].etag);

    // Too many responses, not XML, or XML of another kind: refused whole.
    EXPECT_FALSE(parseMultistatus(answer("radicale-multiget.xml"), 2));
    EXPECT_FALSE(parseMultistatus("<html><body>Bad gateway</body></html>", 10));
    EXPECT_FALSE(parseMultistatus("<multistatus xmlns=\"DAV:\"><response>", 10));
}

// From the server's root to the user's calendars, as Radicale answers: the
// root names the principal, the principal its calendar home, the home
// lists the calendars; only those that hold events are offered.
TEST_F(SubscriptionsTest, DiscoveryFollowsTheRecordedAnswers) {
    const QUrl root(QStringLiteral("http://127.0.0.1:5232/"));
    const auto rootAnswer = parseMultistatus(answer("radicale-root.xml"), 10);
    ASSERT_TRUE(rootAnswer);
    const DiscoveryStep first = stepFromProperties(*rootAnswer, root);
    EXPECT_EQ(first.kind, DiscoveryStep::Kind::AskPrincipal);
    EXPECT_EQ(first.next, QUrl(QStringLiteral("http://127.0.0.1:5232/tanzo/")));

    const auto home = parseMultistatus(answer("radicale-home.xml"), 10);
    ASSERT_TRUE(home);
    const DiscoveryStep second = stepFromProperties(*home, first.next);
    EXPECT_EQ(second.kind, DiscoveryStep::Kind::ListHome);
    EXPECT_EQ(second.next, first.next);

    const std::vector<FoundCalendar> found = calendarsInHome(*home, second.next);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, QStringLiteral("仕事"));
    EXPECT_EQ(found[0].url, QUrl(QStringLiteral("http://127.0.0.1:5232/tanzo/work/")));
    EXPECT_EQ(found[0].color, QStringLiteral("#3366CCFF"));
    EXPECT_EQ(found[1].name, QStringLiteral("家族 & 友人"));

    // A calendar's own address is the one calendar, named after its path
    // when the server gives no display name.
    const auto collection = parseMultistatus(answer("radicale-propfind.xml"), 10);
    ASSERT_TRUE(collection);
    const QUrl work(QStringLiteral("http://127.0.0.1:5232/tanzo/work/"));
    const DiscoveryStep itself = stepFromProperties(*collection, work);
    EXPECT_EQ(itself.kind, DiscoveryStep::Kind::Done);
    ASSERT_EQ(itself.calendars.size(), 1u);
    EXPECT_EQ(itself.calendars[0].name, QStringLiteral("work"));
    EXPECT_EQ(itself.calendars[0].url, work);
}

TEST_F(SubscriptionsTest, CalendarDataBecomesAppointmentsWithTheirUid) {
    const auto multiget = parseMultistatus(answer("radicale-multiget.xml"), 10);
    ASSERT_TRUE(multiget);
    // The daily event from 7 December with its 9 December occurrence moved
    // to 09:30; Radicale sends it without a VTIMEZONE.
    const ConvertedEvents daily = convertCalendar((*multiget)[1].calendarData, kToday);
    ASSERT_TRUE(daily.isCalendar);
    ASSERT_EQ(daily.entries.size(), 7u);
    EXPECT_EQ(hhmm(daily.entries[0].entry), QStringLiteral("2026-12-07 09:00"));
    EXPECT_EQ(hhmm(daily.entries[2].entry), QStringLiteral("2026-12-09 09:30"));
    for (const SubscribedEntry& e : daily.entries)
        EXPECT_EQ(e.uid, QStringLiteral("daily@test"));
    // Each occurrence keeps its own flags.
    EXPECT_NE(daily.entries[0].noticeKey(), daily.entries[1].noticeKey());

    const ConvertedEvents meeting = convertCalendar((*multiget)[2].calendarData, kToday);
    ASSERT_EQ(meeting.entries.size(), 1u);
    EXPECT_EQ(hhmm(meeting.entries[0].entry), QStringLiteral("2026-12-08 10:00"));
    EXPECT_EQ(meeting.entries[0].entry.place.trimmed(), QStringLiteral("会議室A"));

    EXPECT_FALSE(convertCalendar("not a calendar", kToday).isCalendar);
}

ScheduleEntry at(int day, int hour, int minute, const QString& place) {
    ScheduleEntry e;
    e.dateSerial = daySerial(kToday.addDays(day));
    e.startTime = timeFraction(hour, minute);
    e.status = 3;
    e.place = fitPlace(place);
    return e;
}

void writeCalendar(const QString& path, const QByteArray& events) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\n" + events + "END:VCALENDAR\r\n");
}

QByteArray vevent(const QByteArray& uid, const QByteArray& lines) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20261201T000000Z\r\n" + lines +
           "END:VEVENT\r\n";
}

// A modification time the sync has not seen, as an edit would leave.
void touch(const QString& path, int seconds) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime);
}

void syncNow(CalendarSubscriptions& subs) {
    QEventLoop loop;
    QObject::connect(&subs, &CalendarSubscriptions::idle, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    subs.syncAll();
    if (subs.anySyncing())
        loop.exec();
}

// Adds the address under the name; the message when it was not kept.
std::optional<QString> addNow(CalendarSubscriptions& subs, const QString& name,
                              const QString& address) {
    QString error;
    auto s = subscriptionFromAddress(address, &error);
    if (!s)
        return error;
    s->name = name;
    std::optional<QString> refused;
    QEventLoop loop;
    bool answered = false;
    subs.add(*s, {}, [&](bool ok, const QString& message) {
        answered = true;
        if (!ok)
            refused = message;
        loop.quit();
    });
    if (!answered)
        loop.exec();
    return refused;
}

// Fails every write whose path holds one of `failing`: a full disk or a
// read-only folder, for the files named.
struct FailingWrites {
    QStringList failing;
    FileWriter writer() {
        return [this](const QString& path, const QByteArray& bytes) {
            for (const QString& part : std::as_const(failing)) {
                if (path.contains(part))
                    return false;
            }
            return writeFileWhole(path, bytes);
        };
    }
};

TEST_F(SubscriptionsTest, StoreMergesReadOnlyEntriesAndKeepsTheirNoticesOutOfTheFile) {
    QTemporaryDir dir;
    test::ManualClock clock(QDateTime(kToday, QTime(8, 0)));
    ScheduleStore store(dir.filePath(QStringLiteral("TANZO.DAT")), clock);
    EXPECT_TRUE(test::storeEntries(
        store, {at(0, 9, 0, QStringLiteral("自分")), at(1, 8, 0, QStringLiteral("自分2"))}));
    ASSERT_TRUE(store.save());
    QFile file(store.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    test::RecordingNotices owner;
    store.setReadOnlyNotices(&owner);
    store.setReadOnlyEntries({{at(1, 7, 0, QStringLiteral("購読B")), QStringLiteral("仕事"), "b"},
                              {at(0, 9, 0, QStringLiteral("購読A")), QStringLiteral("仕事"), "a"}});

    // Time order; at the same minute the user's own entry comes first.
    const DayList& view = store.view();
    ASSERT_EQ(view.size(), 4u);
    EXPECT_EQ(view[0].place.trimmed(), QStringLiteral("自分"));
    EXPECT_EQ(view[1].place.trimmed(), QStringLiteral("購読A"));
    EXPECT_EQ(view[2].place.trimmed(), QStringLiteral("購読B"));
    EXPECT_EQ(view[3].place.trimmed(), QStringLiteral("自分2"));
    EXPECT_EQ(store.readOnlyAt(0), nullptr);
    ASSERT_NE(store.readOnlyAt(1), nullptr);
    EXPECT_EQ(store.readOnlyAt(1)->source, QStringLiteral("仕事"));
    EXPECT_EQ(store.entries().size(), 2u);

    // A subscribed appointment's notice is told to its owner to keep and
    // leaves the data file as it was.
    ASSERT_TRUE(store.markViewNotices({{1, true, true}, {2, false, true}}));
    EXPECT_EQ(owner.noticed, (std::vector<QString>{"a", "b"}));
    EXPECT_TRUE(store.view()[1].arrived);
    EXPECT_TRUE(store.view()[2].preNoticed && !store.view()[2].arrived);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    // The user's own entries' flags still go to the file, at their own index.
    ASSERT_TRUE(store.markViewNotices({{3, true, true}}));
    EXPECT_TRUE(store.entries()[1].arrived);
    EXPECT_FALSE(store.entries()[0].arrived);

    // A new set (a sync) shows the owner's flags, whatever it carries.
    ScheduleEntry again = at(0, 9, 0, QStringLiteral("購読A"));
    again.arrived = false;
    store.setReadOnlyEntries({{again, QStringLiteral("仕事"), "a"}});
    EXPECT_TRUE(store.readOnlyEntries()[0].entry.arrived);

    // Nothing at all: the placeholder, as before.
    EXPECT_TRUE(test::storeEntries(store, {}));
    store.setReadOnlyEntries({});
    EXPECT_TRUE(holdsNoAppointment(store.view()));
}

// A local .ics file subscribed: synced on the worker, its copy and flags in
// the cache folder, both back after a restart; a flag goes with its event.
TEST_F(SubscriptionsTest, LocalFeedSyncsAndItsFlagsSurviveARestart) {
    QTemporaryDir dir;
    const QString ics = dir.filePath(QStringLiteral("team.ics"));
    const auto writeIcs = [&](const QByteArray& events) {
        QFile f(ics);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\n" + events +
                "END:VCALENDAR\r\n");
    };
    // A has its own reminder 90 minutes before, and a description.
    const QByteArray a = "BEGIN:VEVENT\r\nUID:a\r\nDTSTAMP:20261201T000000Z\r\n"
                         "DTSTART:20261208T110000\r\nSUMMARY:A\r\n"
                         "DESCRIPTION:議題\\n電話 03-1234\r\n"
                         "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:A\r\n"
                         "TRIGGER:-PT90M\r\nEND:VALARM\r\nEND:VEVENT\r\n";
    const qint64 reminderAt = QDateTime(kToday.addDays(1), QTime(9, 30)).toSecsSinceEpoch();
    const QByteArray b = "BEGIN:VEVENT\r\nUID:b\r\nDTSTAMP:20261201T000000Z\r\n"
                         "DTSTART:20261207T100000\r\nSUMMARY:B\r\nEND:VEVENT\r\n";
    writeIcs(a + b);
    test::ManualClock clock(QDateTime(kToday, QTime(8, 0)));
    const QString list = dir.filePath(QStringLiteral("subscriptions.json"));
    const QString cache = dir.filePath(QStringLiteral("cache"));
    {
        NetworkSyncMachinery subsNetwork;
        CalendarSubscriptions subs(list, cache, clock);
        subs.setMachinery([&] { return &subsNetwork; });
        ASSERT_TRUE(subs.load());
        QString error;
        auto s = subscriptionFromAddress(ics, &error);
        ASSERT_TRUE(s) << error.toStdString();
        s->name = QStringLiteral("チーム");
        bool added = false;
        QEventLoop loop;
        subs.add(*s, {}, [&](bool ok, const QString&) {
            added = ok;
            loop.quit();
        });
        loop.exec();
        ASSERT_TRUE(added);
        const auto all = subs.appointments();
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0].event.uid, QStringLiteral("b"));
        EXPECT_EQ(all[0].subscription, QStringLiteral("チーム"));
        subs.noticeFlags().markNotice(all[0].event.noticeKey(), true, true);
        ASSERT_EQ(all[1].event.reminders, std::vector<qint64>{reminderAt});
        subs.noticeFlags().markReminder(all[1].event.noticeKey(), reminderAt);
    }
    NetworkSyncMachinery againNetwork;
    CalendarSubscriptions again(list, cache, clock);
    again.setMachinery([&] { return &againNetwork; });
    ASSERT_TRUE(again.load());
    auto all = again.appointments();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].event.entry.arrived);
    EXPECT_FALSE(all[1].event.entry.arrived);
    // The reminder given before the restart stays given, with the copy's
    // description beside it.
    const auto remindedAfterRestart = [&again, reminderAt] {
        const std::vector<ReadOnlyEntry> entries = again.readOnlyEntries();
        return entries.size() == 2 &&
               entries[1].description == QStringLiteral("議題\n電話 03-1234") &&
               entries[1].reminders.size() == 1 && entries[1].reminders[0].at == reminderAt &&
               entries[1].reminders[0].given;
    };
    EXPECT_TRUE(remindedAfterRestart());

    // B moves to 10:30 on the source: a new occurrence, without flags; A
    // keeps its own.
    writeIcs(a + QByteArray(b).replace("T100000", "T103000"));
    QFile::setPermissions(ics, QFile::permissions(ics)); // a new modification time
    QFile f(ics);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    f.close();
    syncNow(again);
    all = again.appointments();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(hhmm(all[0].event.entry), QStringLiteral("2026-12-07 10:30"));
    EXPECT_FALSE(all[0].event.entry.arrived);
    EXPECT_TRUE(again.copyOf(QStringLiteral("チーム")).ok);
    EXPECT_TRUE(remindedAfterRestart()) << "a sync keeps the flags of what stays";
}

// A server that answers every request with the same bytes ("PORT" its
// own port), then closes, and keeps the heads of the requests.
class CannedServer : public QTcpServer {
public:
    explicit CannedServer(QByteArray answer) : m_answer(std::move(answer)) {
        listen(QHostAddress::LocalHost);
        m_answer.replace("PORT", QByteArray::number(serverPort()));
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray head = socket->readAll();
                    if (!head.contains("\r\n\r\n") || socket->property("sent").toBool())
                        return;
                    requests.push_back(head);
                    socket->setProperty("sent", true);
                    socket->write(m_answer);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    std::vector<QByteArray> requests;

private:
    QByteArray m_answer;
};

// Whatever goes wrong on the server's side, the sync keeps the last good
// copy and says what happened. The password goes only to the subscribed
// origin, and only once it asks: not with the first request, never after a
// redirect elsewhere, not twice when it was refused.
TEST_F(SubscriptionsTest, AFailedSyncKeepsTheLastCopyAndSaysWhy) {
    SubscriptionCopy previous;
    previous.windowStart = kToday;
    previous.ok = true;
    previous.lastAttempt = QDateTime(kToday, QTime(7, 0));
    previous.resources.insert(QStringLiteral("/cal/a.ics"),
                              {QStringLiteral("\"1\""), {}, {{at(0, 10, 0, "A"), "a"}}});
    const QByteArray big(SubscriptionSync::kMaxAnswerBytes + 1024, 'x');
    const struct {
        QByteArray answer;
        const char* status;
        size_t requests = 1;
        bool withPassword = false; // the last request carried one
    } cases[] = {
        {"HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n", "パスワードが違います"},
        {"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\n"
         "Content-Length: 0\r\n\r\n",
         "パスワードが違います", 2, true},
        // Digest is answered in its own scheme, never taken for a wrong password first.
        {"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"r\", nonce=\"n\", "
         "qop=\"auth\"\r\nContent-Length: 0\r\n\r\n",
         "パスワードが違います", 2, true},
        {"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Bearer realm=\"r\"\r\n"
         "Content-Length: 0\r\n\r\n",
         "認証の方式に対応していません"},
        // localhost is another origin than 127.0.0.1, though the same server.
        {"HTTP/1.1 302 Found\r\nLocation: http://localhost:PORT/elsewhere/\r\n"
         "Content-Length: 0\r\n\r\n",
         "パスワードを別のサーバーに渡さない"},
        {"HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1:PORT/cal/\r\n"
         "Content-Length: 0\r\n\r\n",
         "転送先のURLが使えません"},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", "見つかりません（404）"},
        {"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n",
         "エラーが起きました（503）"},
        {"HTTP/1.1 207 Multi-Status\r\nContent-Length: 9\r\n\r\n<garbage>",
         "応答を読めませんでした"},
        {"HTTP/1.1 207 Multi-Status\r\nContent-Length: " + QByteArray::number(big.size()) +
             "\r\n\r\n" + big,
         "大きすぎます"},
        {"garbage", "サーバーが応答しませんでした"},
    };
    QNetworkAccessManager network;
    for (const auto& c : cases) {
        CannedServer server(c.answer);
        Subscription s;
        s.name = QStringLiteral("仕事");
        s.kind = Subscription::Kind::CalDav;
        s.user = QStringLiteral("me");
        s.url = QUrl(QStringLiteral("http://127.0.0.1:%1/cal/").arg(server.serverPort()));
        auto* sync = new SubscriptionSync(s, QStringLiteral("pw"), previous, kToday, network);
        std::optional<SyncResult> result;
        QEventLoop loop;
        QObject::connect(sync, &SubscriptionSync::finished, [&](const SyncResult& r) {
            result = r;
            loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        sync->start();
        loop.exec();
        ASSERT_TRUE(result) << c.status;
        EXPECT_FALSE(result->ok) << c.status;
        EXPECT_TRUE(result->status.contains(QString::fromUtf8(c.status)))
            << c.status << ": " << result->status.toStdString();
        ASSERT_EQ(result->copy.entryCount(), 1) << c.status;
        EXPECT_EQ(result->copy.allEntries()[0].uid, QStringLiteral("a"));
        if (c.answer == "garbage")
            continue;
        ASSERT_EQ(server.requests.size(), c.requests) << c.status;
        EXPECT_FALSE(server.requests.front().contains("Authorization")) << c.status;
        EXPECT_EQ(server.requests.back().contains("Authorization"), c.withPassword) << c.status;
    }
}

TEST_F(SubscriptionsTest, AddressesShowNoSecretAndRedirectsKeepThePasswordHome) {
    const struct {
        const char* address;
        const char* shown;
    } masked[] = {
        {"https://cal.example/feed.ics?token=s3cret&lang=ja",
         "https://cal.example/feed.ics?token=***&lang=***"},
        {"https://cal.example/feed.ics?s3cret", "https://cal.example/feed.ics?***"},
        {"https://me:s3cret@cal.example/dav/#s3cret", "https://me@cal.example/dav/#***"},
        {"https://cal.example/dav/", "https://cal.example/dav/"},
    };
    for (const auto& m : masked)
        EXPECT_EQ(maskedAddress(QUrl(QString::fromUtf8(m.address))), QString::fromUtf8(m.shown));

    // A fingerprint as openssl shows it, or as plain hex in either case.
    const QString hex =
        QStringLiteral("7ef3e245d75753725d6ff228eda27700d8c7bdc26d3cbaae302767671531c7c6");
    const QString shown = shownFingerprint(hex);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("7E:F3:E2:")));
    for (const QString& typed : {shown, hex.toUpper(), QStringLiteral("sha256:") + hex})
        EXPECT_EQ(fingerprintFromText(typed), hex) << typed.toStdString();
    for (const QString& typed : {hex.left(62), hex + QStringLiteral("00"), QStringLiteral("xyz")})
        EXPECT_FALSE(fingerprintFromText(typed)) << typed.toStdString();

    const QUrl home(QStringLiteral("https://cal.example/dav/"));
    const struct {
        const char* to;
        bool withPassword;
        const char* refusal; // empty: followed
    } redirects[] = {
        {"https://cal.example:443/remote.php/dav/", true, ""},
        {"https://CAL.example/other/", true, ""},
        {"https://cdn.example/feed.ics", false, ""},
        {"https://cdn.example/feed.ics", true, "パスワードを別のサーバーに渡さない"},
        {"https://cal.example:8443/dav/", true, "パスワードを別のサーバーに渡さない"},
        {"http://cal.example/dav/", false, "暗号化されない転送先へは進みませんでした"},
        {"file:///etc/passwd", false, "転送先のURLが使えません"},
    };
    for (const auto& r : redirects) {
        const QString refusal =
            redirectRefusal(home, QUrl(QString::fromUtf8(r.to)), r.withPassword);
        EXPECT_EQ(refusal.isEmpty(), !*r.refusal) << r.to << ": " << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(r.refusal))) << r.to;
    }
}

// The cap keeps the soonest appointments wherever they stand in the file:
// today's 18:00 after 5 999 events of Saturday stays, and the left-out ones
// are counted. Across a CalDAV copy's resources the same, and a resource
// that lost some is fetched whole again next time.
TEST_F(SubscriptionsTest, TheCapKeepsTheSoonestAndCountsTheRest) {
    std::vector<SubscribedEntry> entries;
    for (int i = 0; i < 5999; ++i)
        entries.push_back({at(5, 9 + i % 10, i % 60, "土曜"), QStringLiteral("s%1").arg(i)});
    entries.push_back({at(5, 0, 0, "祝日"), "holiday", true});
    entries.push_back({at(0, 18, 0, "今日"), "today"});
    EXPECT_EQ(keepSoonest(entries, kMaxSubscribedEntries), 1001);
    ASSERT_EQ(entries.size(), size_t(kMaxSubscribedEntries));
    EXPECT_EQ(entries[0].uid, QStringLiteral("today"));
    EXPECT_EQ(entries[1].uid, QStringLiteral("holiday")); // first on its day
    // The 5 999 take 60 start times, about 100 each: the cap falls at 17:18.
    EXPECT_EQ(hhmm(entries.back().entry), QStringLiteral("2026-12-12 17:18"));
    EXPECT_TRUE(
        std::is_sorted(entries.begin() + 2, entries.end(), [](const auto& a, const auto& b) {
            return a.entry.startTime < b.entry.startTime;
        }));

    QMap<QString, RemoteResource> resources;
    resources.insert("/late.ics",
                     {"\"1\"", {}, {{at(6, 9, 0, "a"), "a"}, {at(6, 8, 0, "b"), "b"}}});
    resources.insert("/soon.ics",
                     {"\"2\"", {}, {{at(0, 9, 0, "c"), "c"}, {at(1, 9, 0, "d"), "d"}}});
    EXPECT_EQ(keepSoonest(resources, 3), 1);
    EXPECT_EQ(resources["/soon.ics"].entries.size(), 2u);
    EXPECT_EQ(resources["/soon.ics"].etag, QStringLiteral("\"2\""));
    ASSERT_EQ(resources["/late.ics"].entries.size(), 1u);
    EXPECT_EQ(resources["/late.ics"].entries[0].uid, QStringLiteral("b"));
    EXPECT_EQ(resources["/late.ics"].leftOut, 1);
    EXPECT_TRUE(resources["/late.ics"].etag.isEmpty());
}

// All-day events and text of any character come through the copy, a
// restart and the store; all-day rows lead their day and give no notice.
TEST_F(SubscriptionsTest, AllDayAndEveryCharacterReachTheStoreWithoutANotice) {
    QTemporaryDir dir;
    const QString ics = dir.filePath(QStringLiteral("holidays.ics"));
    writeCalendar(ics, vevent("late", "DTSTART:20261207T000000\r\nSUMMARY:深夜𠮷\r\n") +
                           vevent("day", "DTSTART;VALUE=DATE:20261207\r\nSUMMARY:記念日🎌\r\n") +
                           vevent("party", "DTSTART:20261207T100000\r\nSUMMARY:🎉\r\n"));
    test::ManualClock clock(QDateTime(kToday, QTime(8, 0)));
    const QString list = dir.filePath(QStringLiteral("subscriptions.json"));
    const QString cache = dir.filePath(QStringLiteral("cache"));
    {
        NetworkSyncMachinery subsNetwork;
        CalendarSubscriptions subs(list, cache, clock);
        subs.setMachinery([&] { return &subsNetwork; });
        ASSERT_TRUE(subs.load());
        ASSERT_FALSE(addNow(subs, QStringLiteral("祝日"), ics));
    }
    NetworkSyncMachinery subsNetwork;
    CalendarSubscriptions subs(list, cache, clock);
    subs.setMachinery([&] { return &subsNetwork; });
    ASSERT_TRUE(subs.load());
    const auto all = subs.appointments();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(all[0].event.allDay);
    // Without LOCATION: no place, the summary only once.
    EXPECT_EQ(trimSpaces(all[0].event.entry.place), QString());
    EXPECT_EQ(all[0].event.entry.comment, QStringLiteral("記念日🎌"));
    EXPECT_TRUE(all[0].event.entry.arrived && all[0].event.entry.preNoticed);
    EXPECT_EQ(all[1].event.entry.comment, QStringLiteral("深夜𠮷"));
    EXPECT_EQ(all[2].event.entry.comment, QStringLiteral("🎉"));

    ScheduleStore store(dir.filePath(QStringLiteral("TANZO.DAT")), clock);
    EXPECT_TRUE(test::storeEntries(store, {at(0, 9, 0, QStringLiteral("自分"))}));
    store.setReadOnlyEntries(subs.readOnlyEntries());
    ASSERT_EQ(store.view().size(), 4u);
    ASSERT_NE(store.readOnlyAt(0), nullptr);
    EXPECT_TRUE(store.readOnlyAt(0)->allDay);
    EXPECT_FALSE(store.readOnlyAt(1)->allDay);
    // At midnight only the timed 00:00 appointment is announced.
    Settings settings;
    const auto due = dueNotices(store.view(), settings, kToday, QTime(0, 0, 5));
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].index, 1);
}

// A subscription is never lost without a word: the same address twice is
// refused; an unsubscribe whose list cannot be written keeps it whole; a
// copy or flags that cannot be written are told in its status; a local
// file that is gone is an error that keeps it in the list; and a later
// success clears what was told.
TEST_F(SubscriptionsTest, FailuresAreToldAndNeverCostASubscription) {
    QTemporaryDir dir;
    const QString ics = dir.filePath(QStringLiteral("team.ics"));
    writeCalendar(ics, vevent("b", "DTSTART:20261207T100000\r\nSUMMARY:B\r\n"));
    test::ManualClock clock(QDateTime(kToday, QTime(8, 0)));
    const QString list = dir.filePath(QStringLiteral("subscriptions.json"));
    const QString cache = dir.filePath(QStringLiteral("cache"));
    const QString name = QStringLiteral("チーム");
    FailingWrites writes;
    NetworkSyncMachinery subsNetwork;
    CalendarSubscriptions subs(list, cache, clock, nullptr, writes.writer());
    subs.setMachinery([&] { return &subsNetwork; });
    ASSERT_TRUE(subs.load());
    ASSERT_FALSE(addNow(subs, name, ics));
    const auto reloaded = [&] {
        CalendarSubscriptions fresh(list, cache, clock);
        fresh.load();
        return std::pair(fresh.subscriptions().size(), fresh.appointments().size());
    };

    const auto twin = addNow(subs, QStringLiteral("二重"),
                             QStringLiteral("file://%1/./team.ics").arg(dir.path()));
    ASSERT_TRUE(twin);
    EXPECT_TRUE(twin->contains(QStringLiteral("同じアドレスの購読があります: チーム")))
        << twin->toStdString();

    writes.failing = {QStringLiteral("subscriptions.json")};
    QString error;
    EXPECT_FALSE(subs.remove(name, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("購読の設定を書き込めませんでした")));
    ASSERT_EQ(subs.subscriptions().size(), 1u);
    EXPECT_EQ(subs.appointments().size(), 1u);
    EXPECT_TRUE(subs.hasProblem(name));
    EXPECT_TRUE(subs.statusOf(name).contains(QStringLiteral("購読の設定を書き込めませんでした")));
    EXPECT_EQ(reloaded(), std::pair(size_t(1), size_t(1)));

    writes.failing = {QStringLiteral("copy-"), QStringLiteral("notice-flags")};
    subs.noticeFlags().markNotice(subs.appointments()[0].event.noticeKey(), true, true);
    QCoreApplication::processEvents();
    touch(ics, 5);
    syncNow(subs);
    EXPECT_TRUE(subs.copyOf(name).ok);
    const QString status = subs.statusOf(name);
    EXPECT_TRUE(status.contains(QStringLiteral("控えを書き込めませんでした")) &&
                status.contains(QStringLiteral("通知済みの印を書き込めませんでした")) &&
                !status.contains(QStringLiteral("購読の設定")))
        << status.toStdString();

    writes.failing.clear();
    QFile::remove(ics);
    syncNow(subs);
    EXPECT_FALSE(subs.copyOf(name).ok);
    EXPECT_TRUE(subs.statusOf(name).startsWith(QStringLiteral("ファイルがありません")))
        << subs.statusOf(name).toStdString();
    EXPECT_EQ(subs.appointments().size(), 1u); // the last copy stays
    // A FIFO in the file's place is not waited on, nor called missing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(ics).constData(), 0600), 0);
    syncNow(subs);
    EXPECT_TRUE(subs.statusOf(name).startsWith(QStringLiteral("通常のファイルではありません")))
        << subs.statusOf(name).toStdString();
    QFile::remove(ics);
    // Files an earlier version left readable to all are closed when next written.
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    ::chmod(QFile::encodeName(list).constData(), 0644);
    ::chmod(QFile::encodeName(cache).constData(), 0755);
    const QString other = dir.filePath(QStringLiteral("other.ics"));
    writeCalendar(other, {});
    ASSERT_FALSE(addNow(subs, QStringLiteral("別"), other));
    EXPECT_EQ(reloaded(), std::pair(size_t(2), size_t(1)));

    writeCalendar(ics, vevent("b", "DTSTART:20261207T100000\r\nSUMMARY:B\r\n"));
    touch(ics, 10);
    syncNow(subs);
    EXPECT_EQ(subs.statusOf(name), QStringLiteral("正常"));
    EXPECT_FALSE(subs.hasProblem(name));
    EXPECT_EQ(mode(list), 0600u);
    EXPECT_EQ(mode(cache), 0700u);
    EXPECT_EQ(mode(SubscriptionCache(cache).fileOf(name)), 0600u);
}

} // namespace
