#include "commands/DocumentCommands.h"
#include "commands/ListHistory.h"
#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "document/PlaylistFile.h"
#include "document/TextBox.h"
#include "playback/Playback.h"
#include "support/FakeServices.h"
#include "support/WavFile.h"
#include "ui/MediaPlayerWidget.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// A playlist of three real WAV files, opened through the commands and
// played by the real player: each end of item plays the next entry, and
// after the last the first.
class TestPlaylistPlayback : public QObject {
    Q_OBJECT

private slots:
    void endOfItemAdvancesAndWraps();
};

void TestPlaylistPlayback::endOfItemAdvancesAndWraps()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList wavs;
    for (int i = 0; i < 3; ++i) {
        wavs << dir.filePath(QStringLiteral("track%1.wav").arg(i));
        QVERIFY(writeTestWav(wavs.last(), 250 + 50 * i));
    }
    const QString playlist = dir.filePath("three.m3u");
    {
        QFile file(playlist);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write((wavs.join("\r\n") + "\r\n").toUtf8());
    }

    DocumentState state;
    EntryList list;
    PlainTextBox txtFileName;
    ScriptedMessageBoxes messages;
    ScriptedFileDialog dialog;
    RecordingProgram program;
    MediaPlayerWidget player;
    // Tests stay silent on a machine that has a sound card.
    QTest::mouseClick(player.muteButton(), Qt::LeftButton);
    QVERIFY(player.muteButton()->isChecked());
    PlaylistFile file(list, state, txtFileName);
    Playback playback(list, state, player);
    ListHistory history(list, state);
    DocumentCommands commands(state, list, txtFileName, dialog, messages, file, playback, program, history);

    QList<int> advancedTo;
    QStringList sources;
    player.setEndOfStreamHandler([&](qint32 result) {
        // Three advances are the whole story; the player then plays on
        // unobserved.
        if (advancedTo.size() == 3)
            return;
        playback.mpPlayer_EndOfStream(result);
        advancedTo << state.intPlayIndex;
        sources << player.source();
    });

    dialog.choices.enqueue(playlist);
    commands.MenuFileOpen();
    QCOMPARE(txtFileName.text(), playlist);
    QCOMPARE(list.count(), 3);
    QCOMPARE(state.intPlayIndex, 0);
    QCOMPARE(player.source(), wavs.at(0));
    QVERIFY(messages.asked.isEmpty());

    QTRY_COMPARE_WITH_TIMEOUT(advancedTo.size(), 3, 20000);
    QCOMPARE(advancedTo, (QList<int>{1, 2, 0}));
    QCOMPARE(sources, (QStringList{wavs.at(1), wavs.at(2), wavs.at(0)}));
    QVERIFY(list.isMarked(0)); // the entry playing is selected
    QVERIFY(player.errorText().isEmpty());

    // Stopped before the window's parts go.
    player.setEndOfStreamHandler(nullptr);
    player.setSource(QString());
}

QTEST_MAIN(TestPlaylistPlayback)
#include "test_playlist_playback.moc"
