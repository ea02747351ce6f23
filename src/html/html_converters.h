#pragma once

#include <QString>
#include <utility>

// Turns HTML into program text that prints it line by line, and such program text back into
// HTML. Texts go in whole; lines may end in CR LF, LF or CR. Every produced line is followed
// by '\n'. Empty input lines produce nothing in either direction.
class THtmlCodeConverter {
 public:
  virtual ~THtmlCodeConverter() = default;

  // The program text that prints `html`.
  virtual QString FromHtml(const QString& html) const = 0;
  // The HTML that `code` prints. Lines without the expected form pass through trimmed, with
  // only the unescaping applied.
  virtual QString ToHtml(const QString& code) const = 0;
};

// One document.writeln('...'); call a line. Single quotes and backslashes are escaped, and
// "</script" is written "<\/script", so the calls print the HTML exactly even inside a
// <script> block.
class TJavaScriptConverter final : public THtmlCodeConverter {
 public:
  QString FromHtml(const QString& html) const override;
  QString ToHtml(const QString& code) const override;
};

// One `$name .= "...";` statement a line. Double quotes, backslashes and dollar signs are
// escaped, so PHP interpolates nothing and the variable ends up holding the lines exactly (joined
// without line breaks).
class TPhpConverter final : public THtmlCodeConverter {
 public:
  // `variable` is taken as typed, blanks included.
  explicit TPhpConverter(QString variable) : variable_(std::move(variable)) {}

  QString FromHtml(const QString& html) const override;
  QString ToHtml(const QString& code) const override;

 private:
  QString prefix() const;

  QString variable_;
};
