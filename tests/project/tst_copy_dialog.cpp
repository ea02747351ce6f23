/*
 * Runs CopyProjectFiles on temporary project trees and checks its return value, the dialog's
 * texts, the message boxes and the files left on disk. The call does not return until the dialog
 * has ended, so a test queues its action with WhenShown or OnFirstFile beforehand, and the action
 * runs inside the dialog's event loop. Source and target differ in both folder and project name,
 * so a full run also has to create the target and rename the project file.
 */
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "project/copy_dialog.h"
#include "project/project_settings.h"
#include "support/file_bytes.h"
#include "support/scripted_messages.h"

namespace {

// Hidden files count, folders do not, and a root that does not exist gives 0.
int CountFiles(const QString& root) {
  int count = 0;
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    ++count;
  }
  return count;
}

// A project of `folders` folders of `perFolder` small files each, plus its project file.
bool MakeProject(const QString& root, int folders, int perFolder) {
  // The root folder must already exist, and the name must match the source project's, or there is
  // no project file to rename.
  if (!WriteBytes(root + QStringLiteral("/Shop.prj"), "project")) return false;
  for (int folder = 0; folder < folders; ++folder) {
    // The number is padded to three digits, so folder 1 becomes "f001", a path that
    // failureShownAndNotDone relies on.
    const QString path = root + QStringLiteral("/f%1/").arg(folder, 3, 10, QLatin1Char('0'));
    if (!QDir().mkpath(path)) return false;
    for (int file = 0; file < perFolder; ++file) {
      if (!WriteBytes(path + QStringLiteral("%1.php").arg(file), QByteArray(100, 'x'))) {
        return false;
      }
    }
  }
  return true;
}

// Runs `act` on the copy dialog once CopyProjectFiles has shown it.
void WhenShown(std::function<void(Tfcopyfile&)> act) {
  // A zero timer fires only when an event loop runs, here the dialog's own. The action is copied
  // into it because this function has returned by then; what the action refers to must outlive the
  // CopyProjectFiles call.
  QTimer::singleShot(0, [act] {
    auto* dialog = qobject_cast<Tfcopyfile*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    act(*dialog);
  });
}

// Runs `act` once, when the first copied file shows on the dialog's bar.
void OnFirstFile(std::function<void(Tfcopyfile&)> act) {
  WhenShown([act](Tfcopyfile& dialog) {
    QObject::connect(dialog.pb, &QProgressBar::valueChanged, &dialog,
                     [&dialog, act, fired = false](int value) mutable {
                       // Values below 1 come before any file is copied. The flag is set before the
                       // action runs, because the action may open a question box, and progress
                       // arriving meanwhile must not start it again.
                       if (value < 1 || fired) return;
                       fired = true;
                       act(dialog);
                     });
  });
}

const QString kCloseQuestion =
    QStringLiteral("Files are being copied or moved. Do you really want to cancel?");

}  // namespace

// The copy dialog on the offscreen platform with its worker on real folders; its message
// boxes are answered by TScriptedMessages.
class TestCopyDialog : public QObject {
  Q_OBJECT

 private slots:
  void init();

  void copyOrMove_data();
  void copyOrMove();
  void failureShownAndNotDone();
  void cancel_data();
  void cancel();

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  TProjectSettings source_;
  TProjectSettings target_;
};

void TestCopyDialog::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  source_.SetName(QStringLiteral("Shop"));
  source_.SetDirectory(dir_->filePath(QStringLiteral("shop")));
  target_.SetName(QStringLiteral("Store"));
  // Neither "new" nor "store" exists yet, so the copy has to create both levels.
  target_.SetDirectory(dir_->filePath(QStringLiteral("new/store")));
  QVERIFY(QDir().mkpath(source_.Directory()));
}

void TestCopyDialog::copyOrMove_data() {
  QTest::addColumn<bool>("copy");
  QTest::addColumn<QString>("caption");
  QTest::newRow("copy") << true << "Copying the project ...";
  QTest::newRow("move") << false << "Moving the project ...";
}

void TestCopyDialog::copyOrMove() {
  QFETCH(bool, copy);
  QFETCH(QString, caption);
  QVERIFY(MakeProject(source_.Directory(), 3, 4));
  TScriptedMessages messages;
  QString shownCaption, firstLabel;
  // The texts are saved here because the dialog can be reached only while CopyProjectFiles is
  // running.
  WhenShown([&](Tfcopyfile& dialog) {
    shownCaption = dialog.windowTitle();
    firstLabel = dialog.lbmsg->text();
  });

  QVERIFY(CopyProjectFiles(source_, target_, copy));

  QCOMPARE(shownCaption, caption);
  QCOMPARE(firstLabel, QStringLiteral("Preparing ..."));
  QCOMPARE(messages.shown, QStringList());
  // 3 folders of 4 files plus the project file make 13.
  QCOMPARE(CountFiles(target_.Directory()), 13);
  QVERIFY(QFileInfo::exists(target_.Directory() + QStringLiteral("Store.prj")));
  // A copy leaves the source folder in place and a move removes it, so its existence equals the
  // flag.
  QCOMPARE(QFileInfo::exists(source_.Directory()), copy);
}

void TestCopyDialog::failureShownAndNotDone() {
  QVERIFY(MakeProject(source_.Directory(), 2, 2));
  QVERIFY(QDir().mkpath(target_.Directory() + QStringLiteral("f001")));
  // This file collides with one that MakeProject created in the source.
  QVERIFY(WriteBytes(target_.Directory() + QStringLiteral("f001/0.php"), "theirs"));
  TScriptedMessages messages;

  // A move is used because it refuses to overwrite, whereas a copy replaces files of the same
  // name.
  QVERIFY(!CopyProjectFiles(source_, target_, false));

  QCOMPARE(messages.shown, QStringList{QStringLiteral("The specified file already exists")});
  QCOMPARE(ReadBytes(target_.Directory() + QStringLiteral("f001/0.php")), QByteArray("theirs"));
}

// These name when the user acts, what the user does and how much of the project should be in the
// target afterwards.
enum class TWhen { kShown, kFirstFile };
enum class TAct { kCancelButton, kCloseWindow };
enum class TLeft { kNothing, kPart, kAll };

// The Cancel button reports "Canceled" even before work has begun, while closing the window at
// that point ends silently. Once files are being copied, closing asks first: Yes cancels, and No
// lets the copy run to its end and count as done.
void TestCopyDialog::cancel_data() {
  QTest::addColumn<TWhen>("when");
  QTest::addColumn<TAct>("act");
  QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<bool>("done");
  QTest::addColumn<TLeft>("copied");
  const QList<QMessageBox::StandardButton> none;
  QTest::newRow("Cancel before the worker starts")
      << TWhen::kShown << TAct::kCancelButton << none << QStringList{"Canceled"} << false
      << TLeft::kNothing;
  QTest::newRow("close before the worker starts, no question")
      << TWhen::kShown << TAct::kCloseWindow << none << QStringList() << false << TLeft::kNothing;
  QTest::newRow("Cancel during the copy") << TWhen::kFirstFile << TAct::kCancelButton << none
                                          << QStringList{"Canceled"} << false << TLeft::kPart;
  QTest::newRow("close during the copy, answered Yes")
      << TWhen::kFirstFile << TAct::kCloseWindow << QList{QMessageBox::Yes}
      << QStringList{kCloseQuestion, "Canceled"} << false << TLeft::kPart;
  QTest::newRow("close during the copy, answered No")
      << TWhen::kFirstFile << TAct::kCloseWindow << QList{QMessageBox::No}
      << QStringList{kCloseQuestion} << true << TLeft::kAll;
}

// A large copy stopped by the user leaves what was copied so far and reports not done.
void TestCopyDialog::cancel() {
  QFETCH(TWhen, when);
  QFETCH(TAct, act);
  QFETCH(QList<QMessageBox::StandardButton>, answers);
  QFETCH(QStringList, shown);
  QFETCH(bool, done);
  QFETCH(TLeft, copied);
  // The tree is large so that a stop at the first file lands well before the end: 100 folders of
  // 100 files, plus the project file, make 10001.
  constexpr int kFiles = 10000;
  QVERIFY(MakeProject(source_.Directory(), 100, kFiles / 100));
  TScriptedMessages messages;
  // Answers have to be in place before the call, since the question comes up while it is running.
  messages.answers = answers;
  const auto stop = [act](Tfcopyfile& dialog) {
    if (act == TAct::kCancelButton) {
      dialog.btncancel->click();
    } else {
      dialog.close();
    }
  };
  if (when == TWhen::kShown) {
    WhenShown(stop);
  } else {
    OnFirstFile(stop);
  }

  QCOMPARE(CopyProjectFiles(source_, target_, true), done);

  QCOMPARE(messages.shown, shown);
  const int files = CountFiles(target_.Directory());
  switch (copied) {
    case TLeft::kNothing:
      // A stop before the worker starts must not even leave an empty target folder.
      QVERIFY(!QFileInfo::exists(target_.Directory()));
      break;
    case TLeft::kPart:
      // The exact number depends on how far the worker got before it saw the stop, so only the
      // range from 1 to 10000 is checked.
      QVERIFY2(files > 0 && files < kFiles + 1, qPrintable(QString::number(files)));
      break;
    case TLeft::kAll:
      QCOMPARE(files, kFiles + 1);
      break;
  }
  // This is a copy, so the source must be complete however the run ended.
  QCOMPARE(CountFiles(source_.Directory()), kFiles + 1);
}

QTEST_MAIN(TestCopyDialog)
#include "tst_copy_dialog.moc"
