#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <vector>

#include "search/find_in_files.h"

// The hits of one search as a two-level model: a row per file ("src/a.php (3)"), under it a
// row per hit ("12: text", the match's place in the text given by the mark roles). Rows are
// only ever appended, a batch at a time, and texts are made when a view asks for them, so tens
// of thousands of hits cost one insertion per batch and only the rows on screen are formatted.
// UI thread only.
class THitModel final : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum Role {
    MarkStartRole = Qt::UserRole + 1,  // int: where the match starts in the display text
    MarkLengthRole,                    // int: its length there; 0 on file rows
    PathRole,                          // QString: the file's full path, on both kinds of row
  };

  explicit THitModel(QObject* parent = nullptr);

  // Removes every row. Files appended from now on are shown relative to `folder` when below
  // it; an empty folder shows full paths.
  void Clear(const QString& folder = QString());

  // Appends hits that hold whole files in the engine's order: all hits of a file together, a
  // file never continued by a later call.
  void Append(const TFindHits& hits);

  int FileCount() const { return int(files_.size()); }
  int HitCount() const { return int(hits_.size()); }
  // The hit of a hit row; null for a file row or an invalid index.
  const TFindHit* Hit(const QModelIndex& index) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  struct TFile {
    QString label;
    int first = 0;  // index of its first hit in hits_
    int count = 0;
  };

  // A hit row's internal id is its file's index + 1; file rows have 0.
  static constexpr quintptr kFileRow = 0;

  QString folder_;
  std::vector<TFile> files_;
  std::vector<TFindHit> hits_;
};
