/*
 * Runs a file search through finder_ and shows its hits in a tree, or lists hits that a caller
 * already has. Run() starts the engine, whose signals then feed the page: hitsFound() appends to
 * the model, progress() updates the counts and finished() writes the closing text. The progress
 * line combines the engine's last counts, kept in searched_ and found_, with the model's own
 * totals. Run() and ShowHits() silence the engine while they end an earlier search, so its end
 * doesn't show up on the new list.
 */
#include "search/search_results.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "search/hit_model.h"
#include "search/hit_texts.h"
#include "widgets/theme_colours.h"

namespace {

// Draws a row's text with the part the model marks in bold on a highlight, the rest as usual.
class TMarkDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const int length = index.data(THitModel::MarkLengthRole).toInt();
    // Rows without a mark need no layout of their own and take the standard path.
    if (length <= 0) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    // With the text emptied, the style draws the rest of the item, such as the background and
    // selection; the text follows below with its mark.
    item.text.clear();
    const QWidget* widget = item.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QRect rect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    // The usual inset of item text in Qt's common style, so that marked rows line up with those
    // the base class draws.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    QTextCharFormat mark;
    mark.setFontWeight(QFont::Bold);
    const TThemeColours colours = TThemeColours::FromPalette(item.palette);
    mark.setBackground(colours.searchMark);
    mark.setForeground(colours.searchMarkText);
    QTextLayout layout(text, item.font);
    // The mark is a start and a length: 4 and 3 format the characters 4 to 6.
    layout.setFormats({{index.data(THitModel::MarkStartRole).toInt(), length, mark}});
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A line as long as the whole text never wraps; what doesn't fit is cut off by the clip
    // rectangle.
    line.setNumColumns(int(text.size()));
    layout.endLayout();

    const bool selected = item.state & QStyle::State_Selected;
    // The view paints its other rows with the same painter, so the clip and pen must be undone.
    painter->save();
    painter->setClipRect(rect);
    // The pen colours the unmarked text only, since the mark's format brings its own foreground.
    painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const int top = rect.top() + (rect.height() - int(line.height())) / 2;
    layout.draw(painter, QPointF(rect.left() + margin, top));
    painter->restore();
  }
};

}  // namespace

TSearchResults::TSearchResults(QWidget* parent)
    : QWidget(parent),
      finder_(new TFindInFiles(this)),
      model_(new THitModel(this)),
      lbltitle_(new QLabel),
      lblprogress_(new QLabel),
      btnstop_(new QPushButton(QStringLiteral("Stop"))),
      tvresults_(new QTreeView) {
  lbltitle_->setObjectName(QStringLiteral("lbltitle"));
  // Plain text keeps a title containing something like "<b>" from being shown as formatting.
  lbltitle_->setTextFormat(Qt::PlainText);
  lblprogress_->setObjectName(QStringLiteral("lblprogress"));
  lblprogress_->setTextFormat(Qt::PlainText);
  btnstop_->setObjectName(QStringLiteral("btnstop"));
  btnstop_->setToolTip(QStringLiteral("Stop the search (Esc)"));
  btnstop_->setEnabled(false);
  tvresults_->setObjectName(QStringLiteral("tvresults"));
  tvresults_->setHeaderHidden(true);
  // Lets the view measure one row instead of each, which matters with long hit lists.
  tvresults_->setUniformRowHeights(true);
  tvresults_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvresults_->setModel(model_);
  tvresults_->setItemDelegate(new TMarkDelegate(tvresults_));
  // Keys go to the focused list, not to this page, so Esc has to be caught there.
  tvresults_->installEventFilter(this);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(4, 2, 4, 0);
  header->addWidget(lbltitle_);
  header->addSpacing(12);
  header->addWidget(lblprogress_, 1);
  header->addWidget(btnstop_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addLayout(header);
  layout->addWidget(tvresults_, 1);

  connect(finder_, &TFindInFiles::hitsFound, this, &TSearchResults::hitsFound);
  connect(finder_, &TFindInFiles::progress, this, &TSearchResults::progress);
  connect(finder_, &TFindInFiles::finished, this, &TSearchResults::finished);
  connect(btnstop_, &QPushButton::clicked, this, &TSearchResults::Cancel);
  connect(tvresults_, &QTreeView::activated, this, &TSearchResults::rowActivated);
}

// finder_ is a child object and is deleted by the base class, after this body has run.
TSearchResults::~TSearchResults() {
  // The engine's last signals must not reach a page that is half gone.
  finder_->disconnect(this);
}

bool TSearchResults::Run(const TFindRequest& request, QString* error) {
  {
    // The search being replaced ends inside Start(); its end is not this page's news any more.
    const QSignalBlocker quiet(finder_);
    // On failure the function returns before the list, the labels or the button are touched.
    if (!finder_->Start(request, error)) return false;
  }
  model_->Clear(request.searchDocuments ? QString() : request.folder);
  // Reset here because hitsFound() may show these counts before the first progress() arrives.
  searched_ = found_ = 0;
  lbltitle_->setText(SearchTitle(request));
  lblprogress_->setText(SearchProgressText(0, 0, 0));
  btnstop_->setEnabled(true);
  return true;
}

void TSearchResults::ShowHits(const QString& title, TFindHits hits, const QString& folder) {
  {
    // Without this, finished() could run for the cancelled search while its hits are still listed.
    const QSignalBlocker quiet(finder_);
    finder_->Cancel();
  }
  // Sorting brings the hits of a file together: a:9, b:2, a:3 become a:3, a:9, b:2. Hits at the
  // same place keep their given order. The list was passed by value, so the caller's stays as it
  // was.
  std::stable_sort(hits.begin(), hits.end(), [](const TFindHit& a, const TFindHit& b) {
    return std::tie(a.path, a.line, a.start) < std::tie(b.path, b.line, b.start);
  });
  model_->Clear(folder);
  model_->Append(hits);
  // The model was just cleared, so every file row is new and gets expanded.
  for (int row = 0; row < model_->FileCount(); ++row) tvresults_->expand(model_->index(row, 0));
  lbltitle_->setText(title);
  lblprogress_->setText(HitsInFilesText(model_->HitCount(), model_->FileCount()));
  btnstop_->setEnabled(false);
}

// The signals stay connected and unblocked here, so an end reported by the engine reaches
// finished() and updates the header.
void TSearchResults::Cancel() { finder_->Cancel(); }

bool TSearchResults::IsRunning() const { return finder_->IsRunning(); }

void TSearchResults::hitsFound(const TFindHits& hits) {
  // Taken before the append, so that only new files are expanded: with 3 files listed and 2 added,
  // rows 3 and 4 open, and a file the user collapsed stays collapsed.
  const int first = model_->FileCount();
  model_->Append(hits);
  // The view's layout is pending after the insertion, so these only note the state.
  for (int row = first; row < model_->FileCount(); ++row) tvresults_->expand(model_->index(row, 0));
  lblprogress_->setText(SearchProgressText(searched_, found_, model_->HitCount()));
}

// The counts are stored because hitsFound() rewrites the same line without receiving them.
void TSearchResults::progress(int searched, int found) {
  searched_ = searched;
  found_ = found;
  lblprogress_->setText(SearchProgressText(searched_, found_, model_->HitCount()));
}

// Uses the last counts from progress() and leaves the listed hits in place, also after a cancelled
// search.
void TSearchResults::finished(bool cancelled) {
  btnstop_->setEnabled(false);
  lblprogress_->setText(
      SearchEndText(searched_, found_, model_->HitCount(), model_->FileCount(), cancelled));
}

// A row for which the model gives no hit is ignored.
void TSearchResults::rowActivated(const QModelIndex& index) {
  // A copy: a receiver may start another search, which empties the model.
  if (const TFindHit* hit = model_->Hit(index)) emit hitActivated(TFindHit(*hit));
}

// Esc is swallowed only while a search runs; otherwise it goes on and keeps its usual effect.
bool TSearchResults::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tvresults_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && IsRunning()) {
    Cancel();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
