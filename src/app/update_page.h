#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Loads the product site's update page in the background. No widgets: the update window shows
// what it loaded, and the automatic check loads it before deciding to open that window.
class TUpdatePage final : public QObject {
  Q_OBJECT

 public:
  explicit TUpdatePage(QObject* parent = nullptr);
  // A load still running is aborted without either signal.
  ~TUpdatePage() override;

  // Starts loading `url`; a load still running is aborted first, without either signal.
  void Load(const QUrl& url);

  // True from Load until loaded or failed is emitted.
  bool Loading() const { return !reply_.isNull(); }

 signals:
  // The page, decoded by its own declared encoding (byte order mark or meta charset), else
  // as UTF-8.
  void loaded(const QString& html);
  // Why the page could not be loaded, in the network library's words.
  void failed(const QString& reason);

 private:
  void Abort();
  void ReplyFinished();

  QNetworkAccessManager* network_;
  QPointer<QNetworkReply> reply_;
};
