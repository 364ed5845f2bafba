/*
 * Shows the print files and folders of one directory, four to a page, and opens a file's view or
 * steps into a folder when a row is released. One reusable job lists the current folder in the
 * background; its answer replaces the file list, from which page count, rows and title are then
 * derived. A reload asked for while the job runs is only noted and starts when the job has
 * finished, and until then older answers are dropped. The selection holds indexes into the file
 * list, so it is cleared when the list is replaced. Deleting the whole history goes to a separate
 * job that frees itself.
 */
#include "screens/print/FileListWidget.h"

#include "uikit/CheckBox.h"
#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "core/PathManager.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "engine/files/PrintFileParser.h"
#include "screens/print/PrintScreenServices.h"
#include "core/Singleton.h"
#include "system/UsbStickPath.h"
#include "core/Utils.h"
#include "engine/files/PrintFiles.h"

#include <cassert>

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QTimer>

namespace {
QString pathOf(PathId id)
{
    return Singleton<PathManager>::instance()->get(id);
}

// Takes seconds and rounds up to whole minutes: 3601 gives (3601 + 59) / 60 = 61, shown as "1h 1
// min", while 0 stays "0h 0 min".
QString timeText(int printTime)
{
    const int minutes = (printTime + 59) / 60;
    return QStringLiteral("%1h %2 min").arg(minutes / 60).arg(minutes % 60);
}
}  // namespace

FileListWidget::FileListWidget(PrintScreenEngine& engine, UsbStickPath& stick, FolderJobMaker newJob,
                               const QString& path, QWidget* parent)
    : BaseWidget(WIDGET_FILE_LIST, QString(), parent),
      m_engine(engine),
      m_stick(stick),
      m_newJob(std::move(newJob)),
      m_path(path)
{
    assert(!path.isEmpty());
    setObjectName(QStringLiteral("FileListWidget"));
    // One job serves every listing of this screen. It stays null without a job maker, and
    // updateWidget() then shows an empty list.
    m_workThread = m_newJob ? m_newJob() : nullptr;
    LOGI("Enter FileListWidget");

    m_count = new HLLabel(0, this);
    m_count->setObjectName(QStringLiteral("list.count"));
    m_count->setFontSize(28, false);
    m_count->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_count->setContentsMargins(41, 24, 0, 0);
    // A QRect made from two points includes both corners, so this one is 512 wide and 70 high.
    m_count->setGeometry(QRect(QPoint(0, 0), QPoint(511, 69)));

    m_empty = new HLLabel(0, this);
    m_empty->setObjectName(QStringLiteral("list.empty"));
    m_empty->setFontSize(24, false);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setGeometry(QRect(QPoint(0, 180), QPoint(1023, 279)));
    m_empty->hide();

    for (int i = 0; i < 4; ++i) {
        auto* row = new ImageButton(QStringLiteral(":icon1/list_button"), QStringLiteral(":icon1/list_button_press"),
                                    QString(), this);
        row->setObjectName(QStringLiteral("list.row%1").arg(i));
        const QSize ps = row->normalPixmap().size();
        // Rows follow each other at the pixmap's height plus one pixel: with a height of 99 they
        // would start at 74, 174, 274 and 374.
        row->setGeometry(0, 74 + i * (ps.height() + 1), ps.width(), ps.height());
        row->setPixelSize(30);
        row->setTextColors(0, 0);
        // The name has one line above the date: a longer one ends in "…"
        // short of the row's right edge.
        row->setTextAlignment(Qt::AlignLeft | Qt::AlignTop, 1);
        row->setElideMode(Qt::ElideRight, Qt::TextWrapAnywhere);
        row->setContentsMargins(154, 20, 30, 40);
        auto* sep = new QFrame(row);
        sep->setGeometry(0, 0, row->width(), 1);
        sep->setStyleSheet(QStringLiteral("background-color: #000000;"));
        sep->setFocusPolicy(Qt::NoFocus);

        m_thumbs[i] = new QLabel(row);
        m_thumbs[i]->setObjectName(QStringLiteral("list.thumb%1").arg(i));
        // 80 by 80 pixels, the size updateModelPage() scales the thumbnails to.
        m_thumbs[i]->setGeometry(QRect(QPoint(50, 9), QPoint(129, 88)));

        m_dates[i] = new HLLabel(3, row);
        m_dates[i]->setObjectName(QStringLiteral("list.date%1").arg(i));
        m_dates[i]->setFontSize(m_fontSize, false);
        m_dates[i]->setContentsMargins(154, 58, 0, 21);
        m_dates[i]->setGeometry(QRect(QPoint(0, 0), QPoint(621, 98)));

        m_materials[i] = new CheckBox(3, QStringLiteral(":/icon1/print_material"),
                                      QStringLiteral(":/icon1/print_material"), row);
        m_materials[i]->setObjectName(QStringLiteral("list.material%1").arg(i));
        m_materials[i]->setFontSize(m_fontSize, false);
        // The lower line of a row is split without gaps: the date's label ends at x 621, material
        // runs from 622 to 845 and time from 846 to 1023.
        m_materials[i]->setGeometry(QRect(QPoint(622, 50), QPoint(845, 85)));
        m_materials[i]->hide();

        m_times[i] = new CheckBox(3, QStringLiteral(":/icon1/print_remain_time"),
                                  QStringLiteral(":/icon1/print_remain_time"), row);
        m_times[i]->setObjectName(QStringLiteral("list.time%1").arg(i));
        m_times[i]->setFontSize(m_fontSize, false);
        m_times[i]->setGeometry(QRect(QPoint(846, 50), QPoint(1023, 85)));
        m_times[i]->hide();
        m_rows[i] = row;
        connect(row, &QAbstractButton::released, this, &FileListWidget::slot_btnModelReleased);
    }

    m_previous = new ImageButton(QStringLiteral(":/icon1/previous"), QStringLiteral(":/icon1/previous_press"),
                                 QStringLiteral(":/icon1/previous_disable"), this);
    m_previous->setObjectName(QStringLiteral("list.previous"));
    const QSize bs = m_previous->normalPixmap().size();
    // Placed from the bottom edge with height(), so the base class must have given the widget its
    // size by now.
    m_previous->setGeometry(1, height() - bs.height(), bs.width(), bs.height());
    m_previous->setEnabled(false);
    m_page = new HLLabel(0, this);
    m_page->setObjectName(QStringLiteral("list.page"));
    m_page->setFontSize(28, true);
    m_page->setAlignment(Qt::AlignCenter);
    // The page label is 0.88 of a button wide, which is why the next button starts at 1.88 button
    // widths.
    m_page->setGeometry(m_previous->geometry().right() + 1, m_previous->y(), int(0.88 * bs.width()), bs.height());
    m_page->setText(QStringLiteral("1 / 1"));
    m_next = new ImageButton(QStringLiteral(":/icon1/next"), QStringLiteral(":/icon1/next_press"),
                             QStringLiteral(":/icon1/next_disable"), this);
    m_next->setObjectName(QStringLiteral("list.next"));
    m_next->setGeometry(int(bs.width() * 1.88 + 1), m_previous->y(), bs.width(), bs.height());
    m_next->setEnabled(false);

    m_clearAll = new ImageButton(QStringLiteral(":icon1/ClearAll_bg"), QStringLiteral(":icon1/ClearAll_bg_h"),
                                 QString(), this);
    m_clearAll->setObjectName(QStringLiteral("list.clearAll"));
    m_clearAll->setGeometry(754, 13, 240, 48);
    m_clearAll->setPixelSize(20);
    m_clearAll->setTextColors(0, 0);
    m_clearAll->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_clearAll->setContentsMargins(96, 14, 0, 0);
    auto* icon = new QLabel(m_clearAll);
    const QPixmap ip(QStringLiteral(":icon1/ClearAll_icon"));
    icon->setPixmap(ip);
    icon->setGeometry(63, 12, ip.width(), ip.height());
    m_clearAll->hide();

    useSecondaryBackButton();
    // Back stays off until the first listing has been accepted in slot_modelFileFound().
    backButton()->setEnabled(false);

    // The empty text of the queue is long and has a line break, so it wraps instead of being cut.
    // The history is ruled out first, because its path may also begin with the model path.
    if (!m_path.startsWith(pathOf(PATH_MODEL_HISTORY)) && m_path.startsWith(pathOf(PATH_MODEL))) {
        m_empty->setWordWrap(true);
        m_empty->setElideMode(Qt::ElideNone, Qt::TextWordWrap);
    }
    retranslate();

    connect(m_previous, &QAbstractButton::clicked, this, &FileListWidget::slot_btnPreviousClicked);
    connect(m_next, &QAbstractButton::clicked, this, &FileListWidget::slot_btnNextClicked);
    connect(m_clearAll, &QAbstractButton::clicked, this, &FileListWidget::slot_btnModelDelAllClicked);
    if (m_workThread) {
        connect(m_workThread, &FolderJob::sig_modelListFound, this, &FileListWidget::slot_modelFileFound);
        connect(m_workThread, &FolderJob::finished, this, [this] {
            if (m_reloadPending) {
                // Cleared before the restart; otherwise slot_modelFileFound() would drop the
                // answer of the very job started here.
                m_reloadPending = false;
                startListJob();
            }
        });
    }
    connect(&m_stick, &UsbStickPath::sig_usbPathChanged, this, &FileListWidget::slot_usbPathChanged);
    slot_usbPathChanged(m_stick.usbPath());
    // Comes last because without a job the answer is handled inside this call and writes to the
    // widgets built above.
    updateWidget();
}

FileListWidget::~FileListWidget()
{
    if (m_workThread) {
        // The list job is short (a folder listing and thumbnails); its result
        // goes nowhere once this screen is gone.
        disconnect(m_workThread, nullptr, this, nullptr);
        // The thread must have ended before its object is deleted. The disconnect comes first, so
        // nothing it reports meanwhile reaches a screen that is being destroyed.
        m_workThread->wait(-1);
        delete m_workThread;
    }
    LOGI("Leave FileListWidget");
}

// True only for the top folders of queue and history; their subfolders and folders on the stick
// count as others, for which the search message is shown.
bool FileListWidget::isStartFolder() const
{
    return m_path == pathOf(PATH_MODEL) || m_path == pathOf(PATH_MODEL_HISTORY);
}

// The caller makes sure that the job exists and is not running. The folder is the one current at
// this moment, so several reloads asked for during a run end in one listing of the latest folder.
void FileListWidget::startListJob()
{
    m_workThread->setFolder(m_path);
    m_workThread->startWork(FolderJob::ModelList);
}

// Asks for a fresh listing of m_path and returns at once; with a job, the rows change only when
// slot_modelFileFound() gets the answer.
void FileListWidget::updateWidget()
{
    if (!m_workThread) {
        slot_modelFileFound(m_path, QStringList());
        return;
    }
    // A running job is never restarted: its folder would change under it.
    // The reload runs once it ended.
    const bool running = m_workThread->isRunning();
    if (running)
        m_reloadPending = true;
    else
        startListJob();
    // If a job is still running and a popup is already open, that popup stays in use and no second
    // one is stacked on it.
    if (!isStartFolder() && !(running && popupManager()->count() > 0)) {
        auto* d = new PopupDialog(POPUP_MESSAGE, tr("Finding Model"), this);
        d->setTextPixelSize(m_fontSize);
        showNewPopup(d);
    }
}

// Takes over a finished listing. The path serves the log alone; which folder is shown is decided
// by m_path.
void FileListWidget::slot_modelFileFound(QString path, QStringList fileList)
{
    // A pending reload supersedes this answer.
    if (m_reloadPending)
        return;
    LOGD("Model File Found In Path(%s)", path.toUtf8().constData());
    m_fileList.clear();
    clearSelection();
    backButton()->setEnabled(true);
    for (const QString& f : fileList) {
        // The suffix test is case-sensitive, so a file named "a.QSL" is left out, while folders
        // are kept whatever their name.
        if (f.endsWith(QLatin1String(".svgx")) || f.endsWith(QLatin1String(".qsl")) || Utils::isDir(f))
            m_fileList.append(f);
    }
    updateModelInfo();
    updateTitle();
    if (!isStartFolder()) {
        // The open search message is given the new text and stays for another 350 ms before it
        // closes.
        if (m_pageCount == 0)
            setPopupText(tr("No Printable Model"));
        if (popupManager()->count() > 0) {
            // The popup may be closed and deleted by other means within the 350 ms; the guarded
            // pointer then reads null and the timer does nothing.
            QPointer<BasePopupWidget> p = popupManager()->lastPopup();
            QTimer::singleShot(350, this, [p] {
                if (p)
                    p->slot_Close();
            });
        }
    }
}

void FileListWidget::updateModelInfo()
{
    // Rounds up to full pages: 0 entries give 0 pages, 4 give 1 and 5 give 2. With 5 entries left,
    // page index 3 falls back to 1.
    m_pageCount = (m_fileList.size() + 3) / 4;
    // A page beyond the list after a reload is pulled back to the last one.
    if (m_currentPage > 0 && m_currentPage >= m_pageCount)
        m_currentPage = qMax(0, m_pageCount - 1);
    updateModelPage();
    updateTitle();
}

// Hides and blanks all four rows, so a short last page or a file whose details cannot be read
// shows nothing from the page before.
void FileListWidget::clearRows()
{
    for (int i = 0; i < 4; ++i) {
        m_thumbs[i]->clear();
        m_rows[i]->hide();
        m_rows[i]->setText(QString());
        m_dates[i]->setText(QString());
        m_materials[i]->setText(QString());
        m_times[i]->setText(QString());
    }
}

void FileListWidget::updateModelPage()
{
    clearRows();
    m_previous->setEnabled(m_currentPage > 0);
    // With no pages the right side is -1, so the button is off for an empty list too.
    m_next->setEnabled(m_currentPage < m_pageCount - 1);
    m_page->setVisible(m_pageCount != 0);
    m_page->setText(QStringLiteral("%1 / %2").arg(m_currentPage + 1).arg(m_pageCount));
    if (m_pageCount == 0)
        return;
    QString name;
    QPixmap pixmap;
    const int first = m_currentPage * 4;
    // With 6 entries, page index 1 covers entries 4 and 5; rows 2 and 3 stay hidden as clearRows()
    // left them.
    const int last = qMin(first + 4, m_fileList.size());
    for (int idx = first; idx < last; ++idx) {
        const int r = idx - first;
        const QString e = m_fileList.at(idx);
        const bool isFile = Utils::isFile(e);
        // Folders have neither material nor printing time, so both fields, icons included, are
        // hidden for them.
        m_materials[r]->setVisible(isFile);
        m_times[r]->setVisible(isFile);
        if (!isFile) {
            if (Utils::isDir(e)) {
                name = QFileInfo(e).fileName();
                pixmap = QPixmap(QStringLiteral(":/icon1/folder"));
            } else {
                LOGW("%s failed", "updateModelPage");
            }
        }
        if (e.endsWith(QLatin1String(".svgx")) || e.endsWith(QLatin1String(".qsl"))) {
            name = QFileInfo(e).fileName();
            ModelInfo info;
            // If the details cannot be read, the row still appears with its name and the three
            // fields stay blank.
            if (m_engine.getModelInfo(e, &info) == 0) {
                m_materials[r]->setText(QString::fromUtf8(info.materialName.c_str()));
                m_dates[r]->setText(Utils::formatDateTime(QString::fromUtf8(info.sliceTime.c_str())));
                m_times[r]->setText(timeText(info.printTime));
            }
            // The two formats keep their thumbnails differently: for .svgx it is loaded from a
            // path of its own, for .qsl the parser takes it out of the print file.
            if (e.endsWith(QLatin1String(".svgx"))) {
                pixmap = Utils::scaledPixmap(PrintFiles::getThumbPath(e, &m_stick), 80, 80);
            } else {
                // The pixmap lives outside the loop; without this reset a file with no readable
                // thumbnail would show the one of the row above.
                pixmap = QPixmap();
                PrintFileParser parser;
                QByteArray data;
                if (parser.checkFile(e.toUtf8().toStdString(), false) == 0 && parser.getSmallThumb(data) == 0)
                    pixmap = Utils::pixmapFromData(data, 80, 80);
            }
        }
        if (!e.isEmpty()) {
            m_rows[r]->setText(name);
            m_rows[r]->show();
            m_thumbs[r]->setPixmap(pixmap);
        }
    }
}

void FileListWidget::retranslate()
{
    m_clearAll->setText(tr("Clear All"));
    // The history is tested before the queue here and in countTitle(), so a history path that also
    // begins with the model path gets the history text.
    if (m_path.startsWith(pathOf(PATH_MODEL_HISTORY)))
        m_empty->setText(tr("No print history."));
    else if (m_path.startsWith(pathOf(PATH_MODEL)))
        m_empty->setText(
            tr("No files in queue.\nEither send new print files form Mirolab or Insert USB drive with print files."));
    else
        m_empty->setText(tr("No file."));
    // The title is still empty during construction and is first set by updateTitle(); from then on
    // a change of language rewrites it.
    if (!m_count->text().isEmpty())
        m_count->setText(countTitle());
}

void FileListWidget::updateTitle()
{
    const int n = m_fileList.size();
    m_count->setText(countTitle());
    // Only the history offers to clear everything; elsewhere the button stays hidden as the
    // constructor left it.
    if (m_path.startsWith(pathOf(PATH_MODEL_HISTORY)))
        m_clearAll->setVisible(n > 0);
    m_empty->setVisible(n == 0);
}

QString FileListWidget::countTitle() const
{
    const int n = m_fileList.size();
    if (m_path.startsWith(pathOf(PATH_MODEL_HISTORY)))
        return tr("Print History(%1)").arg(n);
    if (m_path.startsWith(pathOf(PATH_MODEL)))
        return tr("Print Queue(%1)").arg(n);
    return tr("USB Files(%1)").arg(n);
}

// Finds the row whose signal is being handled, so it works only when called from a slot; -1 means
// the sender is not a row.
int FileListWidget::senderRow() const
{
    for (int i = 0; i < 4; ++i)
        if (sender() == m_rows[i])
            return i;
    return -1;
}

// Opens what the released row stands for, unless the release belongs to selecting. The mode is
// read before it is recomputed, so the release that ends a selecting press opens nothing, even if
// that press took the last file out of the selection.
void FileListWidget::slot_btnModelReleased()
{
    const int row = senderRow();
    if (row < 0)
        return;
    // Whatever the release does, a pending long press is over and the
    // selection mode lasts while something is selected.
    const bool selecting = m_selectMode;
    m_pressedRow = -1;
    m_selectMode = !m_selection.isEmpty();
    if (selecting)
        return;
    // Rows are numbered per page: row 1 on page index 2 is entry 2 * 4 + 1 = 9.
    const int idx = m_currentPage * 4 + row;
    if (idx >= m_fileList.size())
        return;
    const QString e = m_fileList.at(idx);
    if (!Utils::isFile(e)) {
        // The row's text is the folder name set by updateModelPage(), so joining it to the current
        // path gives the folder to enter.
        m_path = Utils::joinPath(m_path, m_rows[row]->text());
        m_currentPage = 0;
        // Counts the steps below the folder the screen was opened with; slot_btnBackClicked()
        // undoes them one at a time.
        ++m_folderDepth;
        clearSelection();
        updateWidget();
        return;
    }
    if (e.endsWith(QLatin1String(".svgx"), Qt::CaseInsensitive)) {
        // The file is checked before the view opens, for .qsl by the parser below; one that fails
        // goes to invalidFile().
        if (PrintFiles::checkSvgxFile(e))
            changeWidget(WIDGET_FILE_VIEW, e);
        else
            invalidFile(e);
    } else if (e.endsWith(QLatin1String(".qsl"), Qt::CaseInsensitive)) {
        PrintFileParser parser;
        if (parser.checkFile(e.toUtf8().toStdString(), false) == 0)
            changeWidget(WIDGET_FILE_VIEW, e);
        else
            invalidFile(e);
    }
}

void FileListWidget::invalidFile(const QString& file)
{
    // Only files of the internal storage are removed (an upload cut short);
    // a file on the stick is the user's and is only reported.
    if (m_stick.holds(file)) {
        LOGW("Invalid Model File On USB (%s)", file.toUtf8().constData());
    } else {
        LOGW("Del Invalid Model File (%s)", file.toUtf8().constData());
        PrintFiles::removeModelFile(file, &m_stick);
    }
    auto* d = new PopupDialog(POPUP_OK, tr("Invalid model file"), this);
    showNewPopup(d);
    // The listing is read again once the message is closed, so a file removed above disappears
    // from the rows.
    connect(d, &BasePopupWidget::sig_popupClosed, this, &FileListWidget::updateWidget);
}

// Goes up one folder, or back to the storage chooser at depth 0. The depth decides, not the path,
// so Back never climbs above the folder the screen was opened with.
void FileListWidget::slot_btnBackClicked()
{
    clearSelection();
    if (m_folderDepth == 0) {
        changeWidget(WIDGET_DISK);
        return;
    }
    QDir d(m_path);
    d.cdUp();
    m_path = d.absolutePath();
    m_currentPage = 0;
    --m_folderDepth;
    updateWidget();
}

void FileListWidget::slot_btnPreviousClicked()
{
    // Paging only redraws from the list in memory; the folder is not read again.
    if (m_currentPage > 0)
        --m_currentPage;
    updateModelPage();
}

void FileListWidget::slot_btnNextClicked()
{
    if (m_currentPage < m_pageCount - 1)
        ++m_currentPage;
    updateModelPage();
}

void FileListWidget::slot_btnModelDelAllClicked()
{
    auto* d = new PopupDialog(POPUP_YES_NO, tr("Do you want to clear all files?"), this);
    d->setTextPixelSize(m_fontSize);
    showNewPopup(d);
    connect(d, &BasePopupWidget::sig_popupClosed, this, &FileListWidget::slot_popupClosed);
}

void FileListWidget::slot_popupClosed(bool res)
{
    if (!res)
        return;
    // A job apart from m_workThread, which the destructor waits for and deletes. This one is its
    // own receiver for deleteLater, so it can go on after the screen is gone and still be freed.
    FolderJob* job = m_newJob ? m_newJob() : nullptr;
    if (!job)
        return;
    connect(job, &FolderJob::sig_deletedAll, this, &FileListWidget::updateModelInfo);
    connect(job, &FolderJob::finished, job, &QObject::deleteLater);
    job->setFolder(pathOf(PATH_MODEL_HISTORY));
    job->startWork(FolderJob::DeleteAll);
    // The list is emptied now, but the rows are redrawn only when sig_deletedAll calls
    // updateModelInfo(), which then finds 0 pages, hides the button and shows the empty text.
    m_fileList.clear();
    clearSelection();
}

void FileListWidget::clearSelection()
{
    m_selection.clear();
    m_selectMode = false;
}

// Outside the selection mode a press only notes the row and starts a one-second wait. Within the
// mode it toggles the file's entry in the selection, and a folder is refused with a message.
void FileListWidget::slot_btnModelPressed()
{
    const int row = senderRow();
    if (row < 0)
        return;
    m_pressedRow = row;
    if (!m_selectMode) {
        QTimer::singleShot(1000, this, &FileListWidget::slot_pressTimeout);
        return;
    }
    const int idx = m_currentPage * 4 + row;
    if (idx >= m_fileList.size())
        return;
    if (!Utils::isFile(m_fileList.at(idx))) {
        showNewPopup(new PopupDialog(POPUP_OK, tr("Can't delete directory!"), this));
        return;
    }
    if (m_selection.contains(idx))
        m_selection.removeOne(idx);
    else
        m_selection.append(idx);
}

void FileListWidget::slot_pressTimeout()
{
    // A release sets the row back to -1, so a timeout that finds -1 has nothing to select.
    if (m_pressedRow < 0)
        return;
    const int idx = m_currentPage * 4 + m_pressedRow;
    if (idx >= m_fileList.size())
        return;
    if (!Utils::isFile(m_fileList.at(idx))) {
        showNewPopup(new PopupDialog(POPUP_OK, tr("Can't delete directory, enter this directory!"), this));
        return;
    }
    // With the mode set here, the release that follows is taken as part of selecting and does not
    // open the file.
    m_selectMode = true;
    if (!m_selection.contains(idx))
        m_selection.append(idx);
}

// Selects the files of all pages, not just the visible one, and leaves folders out; switching off
// empties the selection.
void FileListWidget::slot_checkBoxToggled(bool isChecked)
{
    m_selectMode = isChecked;
    if (!isChecked) {
        m_selection.clear();
        return;
    }
    // Every file once: a file chosen before is not added a second time, so
    // one toggle later takes it out again.
    for (int i = 0; i < m_fileList.size(); ++i) {
        if (!Utils::isDir(m_fileList.at(i)) && !m_selection.contains(i))
            m_selection.append(i);
    }
}

void FileListWidget::slot_btnDeleteClicked()
{
    if (m_selection.isEmpty())
        return;
    auto* d = new PopupDialog(POPUP_YES_NO, tr("Delete file ?"), this);
    d->setTextPixelSize(m_fontSize);
    showNewPopup(d);
    connect(d, &BasePopupWidget::sig_popupClosed, this, &FileListWidget::slot_removeComfirmResult);
}

void FileListWidget::slot_removeComfirmResult(bool result)
{
    if (result) {
        for (int idx : m_selection) {
            if (idx < 0 || idx >= m_fileList.size() || m_fileList.at(idx).isEmpty())
                continue;
            const QString file = m_fileList.at(idx);
            // A deleted entry is blanked instead of taken out, because the selection holds
            // positions: with entries 0 and 2 selected, removing 0 at once would move 2 to
            // position 1. The blanks go together after the loop, and a file that could not be
            // deleted stays listed.
            if (PrintFiles::removeModelFile(file, &m_stick))
                m_fileList[idx] = QString();
            else
                LOGW("Fail to delete (%s)", file.toUtf8().constData());
        }
        m_fileList.removeAll(QString());
        m_currentPage = 0;
        m_selection.clear();
        updateModelInfo();
    }
    // Runs after a refusal as well, so cancelling also ends the selection.
    clearSelection();
}

void FileListWidget::slot_usbPathChanged(QString path)
{
    // Only the loss of the stick matters, and only while the screen is visible; the top folders of
    // queue and history do not depend on it.
    if (!isVisible() || !path.isEmpty() || isStartFolder())
        return;
    auto* d = new PopupDialog(POPUP_OK, tr("USB drive not found"), this);
    showNewPopup(d);
    connect(d, &BasePopupWidget::sig_popupClosed, this, &FileListWidget::slot_usbWarningOk);
}

// Runs whichever way the warning is closed, since the result is not looked at, and leaves the list
// for the main screen.
void FileListWidget::slot_usbWarningOk()
{
    changeWidget(WIDGET_MAIN);
}
