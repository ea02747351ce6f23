/*
 * Works out which project holds a file's run configuration, which folder is served for it and
 * which URL part is proposed, and stores the project-wide choice. DocumentRootFor builds on
 * ChooseStore, and WebServerRootFor falls back to DocumentRootFor when no project is loaded. The
 * functions keep no state between calls, and the checking ones return a message text that is empty
 * when there is no problem. SaveProjectRunSettings writes to the database first and updates the
 * project in memory only after the commit.
 */
#include "running/run_configuration.h"

#include <QDir>

#include "base/path_helpers.h"
#include "base/sqlite_db.h"
#include "project/project_settings.h"

namespace {

QString TruthText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

bool HasLineBreak(const QString& text) {
  return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

}  // namespace

TProjectSettings* ChooseStore(const QString& file, TProjectSettings* current,
                              TProjectSettings* defaultProject) {
  return current && current->ContainsFile(file) ? current : defaultProject;
}

QString DocumentRootFor(const QString& file, TProjectSettings* current,
                        TProjectSettings* defaultProject) {
  TProjectSettings* store = ChooseStore(file, current, defaultProject);
  // The null test matters when both projects are null: store would then equal current and be
  // dereferenced.
  if (store && store == current) return store->Directory();
  const QString path = QDir::fromNativeSeparators(file);
  // "/srv/a/x.php" gives "/srv/a/". For a bare "x.php" lastIndexOf returns -1, so left(0) yields
  // an empty folder.
  return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString WebServerRootFor(const QString& file, TProjectSettings* current,
                         TProjectSettings* defaultProject) {
  return current ? current->Directory() : DocumentRootFor(file, current, defaultProject);
}

QString PageOutsideRootProblem(const QString& file, const QString& root) {
  QString folder = QDir::fromNativeSeparators(root);
  // With the separator added, root "/srv/site" becomes "/srv/site/" and does not accept
  // "/srv/site2/x.php".
  AddTrailingSeparator(folder);
  if (QDir::fromNativeSeparators(file).startsWith(folder, PlatformCaseRule())) return QString();
  return QStringLiteral(
             "The web server cannot show \"%1\": the file lies outside its document root \"%2\". "
             "Open the project that holds the file, or close the project to serve the file's own "
             "folder.")
      .arg(file, root);
}

QString ProposedUrlFile(const QString& file, const QString& documentRoot) {
  const QString path = QDir::fromNativeSeparators(file);
  const QString root = QDir::fromNativeSeparators(documentRoot);
  // "/srv/site/a/b.php" below "/srv/site/" gives "a/b.php". The slash check further down serves a
  // root passed without its trailing '/', which would leave "/a/b.php" here.
  QString part = path.startsWith(root, PlatformCaseRule())
                     ? path.mid(root.size())
                     : path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  part.truncate(1000);
  if (part.startsWith(QLatin1Char('/'))) part.remove(0, 1);
  return part;
}

QString RunChoiceProblem(const TRunChoice& choice) {
  if (!choice.phpCli && !choice.webPage) return QString::fromLatin1(kRunModeMissing);
  if (choice.webPage) {
    if (!choice.defaultServer && !choice.externalServer) return QString::fromLatin1(kServerMissing);
    // Matches the start of kServerPrompt in any letter case, while the "<defServer:defPort>"
    // entries pass. A PHP CLI run never gets here, so a prompt left in the box does not block it.
    if (choice.serverText.toLower().contains(QLatin1String("<please"))) {
      return QString::fromLatin1(kServerPartMissing);
    }
  }
  return QString();
}

bool KeepUrlFileInHistory(const QString& urlFile, const QString& file) {
  // For "/srv/a/b.php" the part "a/b.php" is dropped and "a/b.php?id=1" is kept. An empty part
  // counts as contained, so it is dropped too.
  return !QDir::fromNativeSeparators(file).contains(urlFile);
}

// The arg() overload taking all values at once fills the places in a single pass, so a "%1" or
// "%20" inside a URL stays as typed.
QString ProjectInformationText(const TRunSettings& settings) {
  return QStringLiteral(
             "runMode=%1\nrunServerType=%2\nrunStartURLServer=%3\nrunStartURLFile=%4\n"
             "runRemeber=%5\nrunOthersSame=%6")
      .arg(QString::number(settings.runMode), QString::number(settings.serverType),
           settings.urlServer, settings.urlFile, TruthText(settings.remember),
           TruthText(settings.allOthers));
}

bool SaveProjectRunSettings(TProjectSettings& project, const TRunSettings& settings,
                            QString* error) {
  TSQLiteDB* db = project.Database();
  if (!db) {
    if (error) *error = QStringLiteral("The project file is not open.");
    return false;
  }
  if (HasLineBreak(settings.urlServer) || HasLineBreak(settings.urlFile)) {
    if (error) *error = QStringLiteral("A start URL must not contain a line break.");
    return false;
  }
  // One transaction, so a failed insert never leaves the project without its row.
  const bool written =
      db->Exec(QStringLiteral("begin")) && db->Exec(QStringLiteral("delete from tblprojectinfo")) &&
      db->Exec(QStringLiteral("insert into tblprojectinfo (information) values (?)"),
               {ProjectInformationText(settings)}) &&
      db->Exec(QStringLiteral("commit"));
  if (!written) {
    // The message is fetched before the rollback, because that is another statement on the same
    // connection.
    if (error) *error = db->LastError();
    db->Exec(QStringLiteral("rollback"));
    return false;
  }
  project.SetRunSettings(settings);
  return true;
}
