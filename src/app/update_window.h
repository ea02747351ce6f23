#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;
class QRadioButton;
class QTextBrowser;
class TUpdatePage;

// The update window: the product site's update page above, the schedule choice below. It loads
// the page when it first shows, unless it was given the page already loaded; a page that cannot
// be loaded leaves a readable error in its place. It only shows: TUpdateCheck decides when it opens
// and stores the choice afterwards. Controls carry their given names as member and objectName.
class Tfgetlatestversion final : public QDialog {
  Q_OBJECT

 public:
  // `pageUrl`: the address to show; `lastCheck`: the date shown after "Last check : ".
  Tfgetlatestversion(const QUrl& pageUrl, const QDate& lastCheck, QWidget* parent = nullptr);

  // Shows `html`, loaded from the page's address beforehand, instead of loading it on show.
  void ShowLoadedPage(const QString& html);

  // The frequency the radio buttons give: weekly, monthly, or never when none is selected.
  int SelectedFrequency() const;

  // True from the first show until the page or its error is in the browser.
  bool PageLoading() const;

  QTextBrowser* browser;
  QLabel* lbopen;  // opens the page in the desktop's browser
  QRadioButton* rbweekly;
  QRadioButton* rbmonthly;
  QRadioButton* rbnever;
  QLabel* lblastcheck;
  QPushButton* btnclose;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Navigate();

  QUrl pageUrl_;
  TUpdatePage* page_;
  bool navigated_ = false;
};
