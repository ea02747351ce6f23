#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include "app/config_dir.h"
#include "app/desktop_service.h"
#include "app/main_actions.h"
#include "app/message_service.h"
#include "app/product_site.h"
#include "app/status_bar_texts.h"
#include "app/version_info.h"
#include "project/project_settings.h"
#include "settings/app_settings.h"

namespace {

constexpr int kRecentProjectCapacity = 11;

// The input events after which enabled states may have changed.
bool isInputEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

}  // namespace

Tfmain::Tfmain(QWidget* parent)
    : QMainWindow(parent),
      recentProjects_(QStringLiteral("recently_projects.txt"), kRecentProjectCapacity) {
  FormCreate();
}

Tfmain::~Tfmain() { FormDestroy(); }

void Tfmain::FormCreate() {
  actions_ = CreateMainActions(this);
  ui.setupUi(this, actions_);
  connectCommands();

  actionUpdateTimer_.setSingleShot(true);
  actionUpdateTimer_.setInterval(0);
  connect(&actionUpdateTimer_, &QTimer::timeout, this, &Tfmain::updateActions);
  qApp->installEventFilter(this);

  setAcceptDrops(true);
  SetStateText(QStringLiteral(" Ready"));
  LoadAppSettings();
  LoadRecentProjects();
  ShowNoProject();
  OpenDefaultProject();
  setWindowTitle(ProductTitleWithVersion());
  updateActions();
}

bool Tfmain::FormCloseQuery() { return true; }

void Tfmain::FormDestroy() {
  qApp->removeEventFilter(this);
  ui.tvproject->clear();
  currentProject_.reset();
  QString error;
  if (!recentProjects_.Save(&error)) qWarning("%s", qUtf8Printable(error));
  defaultProject_.reset();
}

void Tfmain::connectCommands() {
  connect(action(QStringLiteral("actFileExit")), &QAction::triggered, this, &QWidget::close);
  action(QStringLiteral("actFileExit"))->setEnabled(true);

  const std::pair<const char*, QWidget*> toggles[] = {
      {"actViewStatusbar", ui.StatusBar},
      {"actViewMessage", ui.plmessage},
      {"actViewTemplateWindow", ui.pltemplate},
      {"actViewToolbar", ui.toolbar},
  };
  for (const auto& [name, widget] : toggles) {
    QAction* toggle = action(QString::fromLatin1(name));
    toggle->setCheckable(true);
    toggle->setEnabled(true);
    connect(toggle, &QAction::triggered, this, [this, widget] {
      widget->setVisible(!widget->isVisible());
      // The HTML toolbar travels with the main toolbar.
      if (widget == ui.toolbar) ui.plfastbar->setVisible(ui.toolbar->isVisible());
      ScheduleActionUpdate();
    });
  }

  connect(ui.OpenConfigurationDirectory1, &QAction::triggered, this,
          &Tfmain::OpenConfigurationDirectory1Click);
  connect(ui.OnlineHelp1, &QAction::triggered, this,
          [this] { OpenProductPage(QStringLiteral("faqs4php.html")); });
  connect(ui.Home1, &QAction::triggered, this, [this] { OpenProductPage(QString()); });
  connect(ui.Donate1, &QAction::triggered, this,
          [this] { OpenProductPage(QStringLiteral("donate.html")); });
  connect(ui.Support1, &QAction::triggered, this,
          [this] { OpenProductPage(QStringLiteral("web-hosting.html")); });
  connect(ui.PHPManual1, &QAction::triggered, this, &Tfmain::PHPManual1Click);

  // Entries whose commands come with later parts of the program stay disabled until then.
  for (QAction* entry : {ui.Settings1, ui.HTML2JS1, ui.HTMLtoPHPConvertor1, ui.GetLatestVersion1,
                         ui.MenuItem7, ui.mmCloseAllOthers}) {
    entry->setEnabled(false);
  }
  for (QAction* entry : ui.pmproject->actions()) {
    if (!actions_.contains(entry->objectName())) entry->setEnabled(false);
  }

  ui.pcmain->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui.pcmain->tabBar(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ui.pmpc->popup(ui.pcmain->tabBar()->mapToGlobal(at)); });
  ui.tvproject->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui.tvproject, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ui.pmproject->popup(ui.tvproject->viewport()->mapToGlobal(at)); });
}

void Tfmain::SetStateText(const QString& text) {
  stateText_ = text;
  ScheduleActionUpdate();
}

void Tfmain::ScheduleActionUpdate() { actionUpdateTimer_.start(); }

void Tfmain::updateActions() {
  actUpdateStatusBarPanelsUpdate();
  updateViewToggles();
}

void Tfmain::actUpdateStatusBarPanelsUpdate() {
  // No document can be open yet, so there is never an active editor to describe.
  const std::optional<TEditorStatus> editor;
  action(QStringLiteral("actUpdateStatusBarPanels"))->setEnabled(editor.has_value());
  const std::array<QString, 4> texts = StatusBarTexts(stateText_, editor);
  for (size_t i = 0; i < texts.size(); ++i) ui.statusPanels[i]->setText(texts[i]);
}

void Tfmain::updateViewToggles() {
  action(QStringLiteral("actViewStatusbar"))->setChecked(ui.StatusBar->isVisibleTo(this));
  action(QStringLiteral("actViewMessage"))->setChecked(ui.plmessage->isVisibleTo(this));
  action(QStringLiteral("actViewTemplateWindow"))->setChecked(ui.pltemplate->isVisibleTo(this));
  action(QStringLiteral("actViewToolbar"))->setChecked(ui.toolbar->isVisibleTo(this));
}

void Tfmain::LoadRecentProjects() {
  recentProjects_.Load();
  ui.mmRecentProjects->clear();
  for (const QString& path : recentProjects_.Entries()) {
    // Opening a project from here comes with the project tree.
    ui.mmRecentProjects->addAction(path)->setEnabled(false);
  }
}

void Tfmain::ShowNoProject() {
  ui.tvproject->clear();
  ui.tvproject->addTopLevelItem(new QTreeWidgetItem(QStringList(QStringLiteral("No project loaded"))));
}

void Tfmain::OpenDefaultProject() {
  defaultProject_ = std::make_unique<TProjectSettings>();
  QString error;
  // Without its database the default project only forgets run configurations; say why in
  // the log instead of interrupting the start.
  if (!defaultProject_->OpenAsDefault(GetConfigDir(), error)) logMessage(error);
}

void Tfmain::logMessage(const QString& line) { ui.mmmsg->appendPlainText(line); }

void Tfmain::closeEvent(QCloseEvent* event) {
  if (FormCloseQuery()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void Tfmain::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void Tfmain::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  OpenDroppedFiles(paths);
}

bool Tfmain::eventFilter(QObject* watched, QEvent* event) {
  if (isInputEvent(event->type())) ScheduleActionUpdate();
  return QMainWindow::eventFilter(watched, event);
}

void Tfmain::OpenDroppedFiles(const QStringList& paths) {
  for (const QString& path : paths) OpenEditableFile(path);
}

bool Tfmain::OpenEditableFile(const QString& path) {
  if (!FileInExtensionList(path, appSettings.phpExtensions)) {
    const QString suffix = QFileInfo(path).suffix();
    const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toLower();
    Messages().ShowMessage(this, extension + QStringLiteral(" file cann't be open in editor."));
    return false;
  }
  emit openFileRequested(path);
  return true;
}

void Tfmain::OpenConfigurationDirectory1Click() {
  Desktop().OpenUrl(QUrl::fromLocalFile(GetConfigDir()));
}

void Tfmain::OpenProductPage(const QString& page) {
  // A page the desktop cannot open fails silently: there is nothing the user can do here.
  Desktop().OpenUrl(QUrl(QLatin1String(kProductSiteUrl) + page));
}

void Tfmain::PHPManual1Click() {
  const auto manualExists = [] {
    return !appSettings.phpManual.isEmpty() && QFileInfo::exists(appSettings.phpManual);
  };
  if (!manualExists()) {
    Messages().ShowMessage(this, QStringLiteral("PHP manaul is not set,please configure it at first."));
  }
  if (manualExists()) Desktop().OpenUrl(QUrl::fromLocalFile(appSettings.phpManual));
}
