/*
 * Checks the title that the X server holds for the main window after sign-in, as xprop reports it.
 * This must match the company and user exactly. Credentials are fixed through askCredentials, and
 * the test is skipped on any platform other than xcb.
 */
#include "MainWindow.h"
#include "PasswordHash.h"
#include "StartUp.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

// The title that the window manager shows, read back from the X server: exactly the
// system's own, with nothing appended by the toolkit.
class TestNativeTitle : public QObject {
    Q_OBJECT

    static QString nativeTitle(const QWidget &window)
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                             QStringLiteral("-notype"), QStringLiteral("_NET_WM_NAME")});
        // On timeout an empty string is returned, so the retrying comparison keeps trying.
        if (!xprop.waitForFinished(10000))
            return {};
        // _NET_WM_NAME = "KESTAFinance: ..."
        const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
        const qsizetype quote = line.indexOf(u'"');
        // With output such as `_NET_WM_NAME = "X"`, this keeps the text after the first quote and
        // drops the closing quote. With no quote, the whole line comes back and the comparison
        // fails.
        return quote < 0 ? line : line.mid(quote + 1).chopped(1);
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (run under xvfb-run)");
        StartUp::prepare(*qApp);
    }

    void mainWindowAfterSignIn()
    {
        TestDatabase base;
        base.exec("update SOCIETE set RAISON_SOCIAL = 'Société du Test'");
        base.exec("insert into UTILISATEUR values ('01', 'ALI', ?)", {PasswordHash::hash("secret")});
        Tfrmmain window(base.module());
        window.splashMilliseconds = 0;
        window.askCredentials = [](const QStringList &) {
            return std::optional<Tfrmmain::Credentials>({"ALI", "secret"});
        };
        window.show();
        // The window must be exposed before its winId names a mapped X window.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The title reaches the X server after sign-in, so the read is retried.
        QTRY_COMPARE(nativeTitle(window), QStringLiteral("KESTAFinance: Société du Test : ALI"));
    }
};

QTEST_MAIN(TestNativeTitle)
#include "tst_nativetitle.moc"
