// The file and folder choosers on Qt's non-native QFileDialog, with scripted answers when unattended.
#include "platform/PlatFileDlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QStringList>

#include <memory>

#include "platform/PlatTest.h"
#include "platform/PlatWinImpl.h"

namespace {

// Builds Qt file and folder choosers from a request and turns the user's choice into byte-string
// paths. The open chooser is assembled in one helper for a modal run, an unattended run and a
// picture alike, so these show the same settings. Before it runs or takes a scripted answer, its
// folder, filter and button caption are copied into g_lastShown, which stays readable after the
// dialog is gone. When unattended, answers come from the test queue and no dialog is shown. The
// read-only box is found again through its object name once the dialog closes.
const char kReadOnlyBoxName[] = "lymReadOnlyBox";

PlatFileDialogShown g_lastShown;

// Paths go through Qt's file-name encoding, while titles, filters and captions use the ANSI
// conversion; mixing the two would garble names with non-ASCII characters.
QString PathQ(const std::string &path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string PathBytes(const QString &path) { return QFile::encodeName(path).toStdString(); }

// "description (masks)" as Qt reads a name filter; "*.*" also gets "*", so
// names without a dot are listed too.
QString NameFilter(const std::pair<std::string, std::string> &f)
{
    // Masks may be separated by semicolons or blanks, and empty pieces are dropped. {"All files",
    // "*.*"} becomes "All files (*.* *)".
    QString masks = PlatQStringFromAnsi(f.second);
    masks.replace(';', ' ');
    QStringList list = masks.split(' ', Qt::SkipEmptyParts);
    if (list.contains("*.*") && !list.contains("*"))
        list.append("*");
    return PlatQStringFromAnsi(f.first) + " (" + list.join(' ') + ")";
}

std::unique_ptr<QFileDialog> BuildOpenDialog(const PlatOpenFileRequest &req)
{
    auto dlg = std::make_unique<QFileDialog>(PlatWidgetOf(req.owner), PlatQStringFromAnsi(req.title),
                                             PathQ(req.startDir));
    // This must stay on: the read-only box below is added to the layout of Qt's own dialog, which
    // a native chooser does not offer.
    dlg->setOption(QFileDialog::DontUseNativeDialog, true);
    dlg->setAcceptMode(QFileDialog::AcceptOpen);
    // One file may be a name still to be created (the editor reports it); several must exist.
    dlg->setFileMode(req.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    QStringList filters;
    for (const auto &f : req.filters)
        filters.append(NameFilter(f));
    if (!filters.isEmpty()) {
        dlg->setNameFilters(filters);
        // An index outside the list falls back to the first filter, so a stale filterIndex is
        // harmless here.
        dlg->selectNameFilter(filters.value(req.filterIndex >= 0 && req.filterIndex < filters.size() ? req.filterIndex : 0));
    }
    if (!req.presetName.empty())
        dlg->selectFile(PathQ(req.presetName));
    if (!req.acceptLabel.empty())
        dlg->setLabelText(QFileDialog::Accept, PlatQStringFromAnsi(req.acceptLabel));
    if (req.readOnlyBox) {
        // The dialog is the box's parent and deletes it.
        auto *box = new QCheckBox(QStringLiteral("Open as read-only"), dlg.get());
        box->setObjectName(kReadOnlyBoxName);
        box->setChecked(req.readOnly);
        // The new row goes below the existing ones, and the column span of -1 stretches it to the
        // right edge.
        if (auto *grid = qobject_cast<QGridLayout *>(dlg->layout()))
            grid->addWidget(box, grid->rowCount(), 0, 1, -1);
    }
    return dlg;
}

std::unique_ptr<QFileDialog> BuildFolderDialog(HWND owner, const std::string &title)
{
    auto dlg = std::make_unique<QFileDialog>(PlatWidgetOf(owner), PlatQStringFromAnsi(title), QDir::homePath());
    dlg->setOption(QFileDialog::DontUseNativeDialog, true);
    dlg->setOption(QFileDialog::ShowDirsOnly, true);
    dlg->setFileMode(QFileDialog::Directory);
    return dlg;
}

// The next scripted answer for a chooser, logged with its title; CANCEL when none is left.
std::string TakeAnswer(const std::string &title, const char *how)
{
    // Taking an answer removes it from the queue, so scripted answers must be queued in the order
    // the choosers open.
    std::string answer;
    const bool scripted = PlatTestAnswerTake(&answer);
    if (!scripted)
        answer = "CANCEL";
    PlatTestLog(title.c_str(), how, (answer + (scripted ? "" : " default")).c_str());
    return answer;
}

void NoteShown(const QFileDialog &dlg)
{
    // Read from the dialog rather than the request, so it includes Qt's defaults, such as the
    // caption when acceptLabel is empty.
    g_lastShown.folder = PathBytes(dlg.directory().absolutePath());
    g_lastShown.filter = PlatAnsiFromQString(dlg.selectedNameFilter());
    QString label = dlg.labelText(QFileDialog::Accept);
    g_lastShown.acceptLabel = PlatAnsiFromQString(label.remove('&')); // as a person reads it
}

bool SavePng(QWidget *w, const char *png)
{
    w->resize(w->sizeHint().expandedTo(QSize(640, 400)));
    w->show();
    // The folder's entries are read in the background: give them a moment to show.
    QElapsedTimer waited;
    waited.start();
    // Events are handled in slices of up to 20 ms until 300 ms have passed; other windows' events
    // run here too.
    while (waited.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const bool ok = w->grab().save(QString::fromLocal8Bit(png), "PNG");
    w->hide();
    return ok;
}

} // namespace

bool PlatOpenFileDialog(PlatOpenFileRequest *req, std::vector<std::string> *paths)
{
    paths->clear();
    std::unique_ptr<QFileDialog> dlg = BuildOpenDialog(*req);
    NoteShown(*dlg);
    if (PlatIsUnattended()) {
        const std::string answer = TakeAnswer(req->title, "open");
        if (answer == "CANCEL")
            return false;
        // Splits at "|" and skips empty pieces. For "/a|/b" the first bar is at 2, giving "/a";
        // start becomes 3, no bar is left, so "/b" runs to the end at 5 and start 6 ends the loop.
        for (size_t start = 0; start <= answer.size();) {
            size_t bar = answer.find('|', start);
            if (bar == std::string::npos)
                bar = answer.size();
            if (bar > start)
                paths->push_back(answer.substr(start, bar - start));
            start = bar + 1;
        }
        // A single-file request keeps the first path of a longer answer.
        if (!req->multiSelect && paths->size() > 1)
            paths->resize(1);
        return !paths->empty();
    }
    if (dlg->exec() != QDialog::Accepted)
        return false;
    for (const QString &f : dlg->selectedFiles())
        paths->push_back(PathBytes(f));
    const int index = dlg->nameFilters().indexOf(dlg->selectedNameFilter());
    // Without filters the search gives -1, which is stored as 0. A cancelled or unattended run
    // leaves the request's index unchanged.
    req->filterIndex = index < 0 ? 0 : index;
    if (auto *box = dlg->findChild<QCheckBox *>(kReadOnlyBoxName))
        req->readOnly = box->isChecked();
    return !paths->empty();
}

bool PlatBrowseFolderDialog(HWND owner, const std::string &title, std::string *folder)
{
    folder->clear();
    // Unlike the open chooser, no dialog is built here when unattended, and g_lastShown is not
    // touched.
    if (PlatIsUnattended()) {
        const std::string answer = TakeAnswer(title, "folder");
        if (answer == "CANCEL" || answer.empty())
            return false;
        *folder = answer;
        return true;
    }
    std::unique_ptr<QFileDialog> dlg = BuildFolderDialog(owner, title);
    if (dlg->exec() != QDialog::Accepted || dlg->selectedFiles().isEmpty())
        return false;
    *folder = PathBytes(dlg->selectedFiles().first());
    return !folder->empty();
}

bool PlatOpenFileDialogSavePng(const PlatOpenFileRequest &req, const char *png)
{
    // Does not record what was shown, so taking a picture leaves the last chooser's record intact.
    std::unique_ptr<QFileDialog> dlg = BuildOpenDialog(req);
    return png && SavePng(dlg.get(), png);
}

bool PlatBrowseFolderDialogSavePng(HWND owner, const std::string &title, const char *png)
{
    std::unique_ptr<QFileDialog> dlg = BuildFolderDialog(owner, title);
    return png && SavePng(dlg.get(), png);
}

PlatFileDialogShown PlatTestLastFileDialog() { return g_lastShown; }

void PlatTestClearLastFileDialog() { g_lastShown = {}; }
