// Menu bars and pop-up menus on Qt menus, and the toolbar control on QToolBar.
#include "platform/PlatMenu.h"
#include "platform/PlatDialog.h"
#include "platform/PlatTest.h"
#include "platform/PlatWinImpl.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QIconEngine>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QToolBar>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// The menu model; Qt menus are built from it whenever they are shown.
struct PlatMenu {
    struct Entry {
        uintptr_t id = 0;
        std::string text;
        bool separator = false;
        bool enabled = true;
        std::unique_ptr<PlatMenu> sub;
    };
    std::vector<Entry> entries;
};

namespace {

std::map<HWND, PlatMenu *> menuOfWindow;
PlatPopupRequest lastPopup{nullptr, nullptr, 0, 0};

PlatMenu::Entry *FindItem(PlatMenu *menu, uintptr_t id)
{
    if (!menu)
        return nullptr;
    for (auto &e : menu->entries) {
        if (e.sub) {
            if (PlatMenu::Entry *found = FindItem(e.sub.get(), id))
                return found;
        } else if (!e.separator && e.id == id) {
            return &e;
        }
    }
    return nullptr;
}

void FillQMenu(QMenu *qmenu, PlatMenu *menu, HWND target, bool post);

// Builds a sub-menu's entries each time it opens, and only then, so changes
// of the model (recent files, greyed items) show without further calls and
// a menu bar costs no more than its titles until a menu is opened.
QMenu *MakeSubMenu(QWidget *parent, const PlatMenu::Entry &e, HWND target, bool post)
{
    auto *sub = new QMenu(PlatQStringFromAnsi(e.text), parent);
    PlatMenu *model = e.sub.get();
    uint64_t serial = target ? target->serial : 0;
    QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, model, target, serial, post]() {
        // As a pop-up opens its owner may bring its items up to date first.
        if (target && PlatIsSameWindow(target, serial))
            PlatSendGuarded(target, WM_INITMENUPOPUP, 0, 0);
        sub->clear();
        FillQMenu(sub, model, target, post);
    });
    return sub;
}

void FillQMenu(QMenu *qmenu, PlatMenu *menu, HWND target, bool post)
{
    uint64_t serial = target ? target->serial : 0;
    for (const auto &e : menu->entries) {
        if (e.separator) {
            qmenu->addSeparator();
        } else if (e.sub) {
            qmenu->addMenu(MakeSubMenu(qmenu, e, target, post));
        } else {
            QAction *a = qmenu->addAction(PlatQStringFromAnsi(e.text));
            a->setEnabled(e.enabled);
            uintptr_t id = e.id;
            QObject::connect(a, &QAction::triggered, a, [target, serial, id, post]() {
                if (!PlatIsSameWindow(target, serial))
                    return;
                if (post)
                    PlatPostMessage(target, WM_COMMAND, id, 0);
                else
                    PlatSendGuarded(target, WM_COMMAND, id, 0);
            });
        }
    }
}

const char *const kModelProperty = "platMenuModel";

// The bar already shows the model's pop-ups: the same titles, each built over the same
// sub-menu (a pop-up fills its items from the model as it opens, so greyed items and new
// entries need no new bar).
bool BarShowsModel(QMenuBar *bar, const PlatMenu *menu)
{
    const QList<QAction *> shown = bar->actions();
    qsizetype i = 0;
    for (const auto &e : menu->entries) {
        if (!e.sub)
            continue;
        if (i >= shown.size())
            return false;
        QAction *a = shown[i++];
        QMenu *sub = a->menu();
        if (!sub || sub->property(kModelProperty).value<quintptr>() != quintptr(e.sub.get()) ||
            a->text() != PlatQStringFromAnsi(e.text))
            return false;
    }
    return i == shown.size();
}

// Builds the bar's pop-ups from the model; unless forced, only when the bar does not show
// them yet, so that bringing the menus up to date after every command makes no new menus.
void BuildMenuBar(HWND hwnd, bool force)
{
    QMenuBar *bar = hwnd->menuBar;
    PlatMenu *menu = PlatGetMenu(hwnd);
    if (!bar || !menu || (!force && BarShowsModel(bar, menu)))
        return;
    bar->clear();
    for (const auto &e : menu->entries) {
        if (!e.sub) // the bar shows pop-ups only
            continue;
        QMenu *sub = MakeSubMenu(bar, e, hwnd, false);
        sub->setProperty(kModelProperty, QVariant::fromValue(quintptr(e.sub.get())));
        bar->addMenu(sub);
    }
}

} // namespace

// ---- The menu model ----------------------------------------------------------

PlatMenu *PlatMenuCreate()
{
    return new PlatMenu;
}

void PlatMenuDestroy(PlatMenu *menu)
{
    for (auto it = menuOfWindow.begin(); it != menuOfWindow.end();) {
        if (it->second == menu)
            it = menuOfWindow.erase(it);
        else
            ++it;
    }
    delete menu;
}

int PlatMenuAppend(PlatMenu *menu, uintptr_t id, const char *text)
{
    if (!menu)
        return -1;
    PlatMenu::Entry e;
    e.id = id;
    e.separator = text == nullptr;
    e.text = text ? text : "";
    menu->entries.push_back(std::move(e));
    return 0;
}

PlatMenu *PlatMenuAppendSub(PlatMenu *menu, const char *text)
{
    if (!menu)
        return nullptr;
    PlatMenu::Entry e;
    e.text = text ? text : "";
    e.sub = std::make_unique<PlatMenu>();
    menu->entries.push_back(std::move(e));
    return menu->entries.back().sub.get();
}

PlatMenu *PlatMenuGetSub(PlatMenu *menu, int pos)
{
    if (!menu || pos < 0 || pos >= (int)menu->entries.size())
        return nullptr;
    return menu->entries[(size_t)pos].sub.get();
}

int PlatMenuCount(PlatMenu *menu)
{
    return menu ? (int)menu->entries.size() : 0;
}

int PlatMenuRemoveAt(PlatMenu *menu, int pos)
{
    if (!menu || pos < 0 || pos >= (int)menu->entries.size())
        return -1;
    menu->entries.erase(menu->entries.begin() + pos);
    return 0;
}

int PlatMenuRemoveItem(PlatMenu *menu, uintptr_t id)
{
    if (!menu)
        return -1;
    for (size_t i = 0; i < menu->entries.size(); i++) {
        const PlatMenu::Entry &e = menu->entries[i];
        if (!e.sub && !e.separator && e.id == id) {
            menu->entries.erase(menu->entries.begin() + (long)i);
            return 0;
        }
    }
    return -1;
}

bool PlatMenuGetItemText(PlatMenu *menu, uintptr_t id, std::string *text)
{
    PlatMenu::Entry *e = FindItem(menu, id);
    if (!e)
        return false;
    if (text)
        *text = e->text;
    return true;
}

int PlatMenuSetItemText(PlatMenu *menu, uintptr_t id, const char *text)
{
    PlatMenu::Entry *e = FindItem(menu, id);
    if (!e)
        return -1;
    e->text = text ? text : "";
    return 0;
}

int PlatMenuEnableItem(PlatMenu *menu, uintptr_t id, bool enable)
{
    PlatMenu::Entry *e = FindItem(menu, id);
    if (!e)
        return -1;
    e->enabled = enable;
    return 0;
}

bool PlatMenuIsItemEnabled(PlatMenu *menu, uintptr_t id)
{
    PlatMenu::Entry *e = FindItem(menu, id);
    return e && e->enabled;
}

void PlatMenuClear(PlatMenu *menu)
{
    if (menu)
        menu->entries.clear();
}

// ---- Menu bars -------------------------------------------------------------------

int PlatMenuBarHeight(HWND hwnd)
{
    if (!PlatIsWindow(hwnd) || !hwnd->menuBar || !hwnd->widget)
        return 0;
    int h = hwnd->menuBar->sizeHint().height();
    return h > 0 ? h : 0;
}

void PlatLayoutMenuBar(HWND hwnd)
{
    if (!PlatIsWindow(hwnd) || !hwnd->menuBar || !hwnd->widget)
        return;
    int w = hwnd->widget->width();
    int bar = PlatMenuBarHeight(hwnd);
    hwnd->menuBar->setGeometry(0, 0, w, bar);
    if (hwnd->client)
        hwnd->client->setGeometry(0, bar, w, hwnd->widget->height() - bar);
}

int PlatSetMenu(HWND hwnd, PlatMenu *menu)
{
    QWidget *top = PlatWidgetOf(hwnd);
    if (!top || !menu)
        return -1;
    PlatMenu *old = PlatGetMenu(hwnd);
    menuOfWindow[hwnd] = menu;
    if (old && old != menu)
        delete old;
    if (!hwnd->menuBar) {
        hwnd->menuBar = new QMenuBar(top);
        hwnd->menuBar->setNativeMenuBar(false);
        hwnd->menuBar->show();
    }
    if (!hwnd->client) {
        auto *client = new QWidget(top);
        // Children made before the menu move into the client area.
        for (QObject *o : top->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && w != client && w != hwnd->menuBar.data() && !w->isWindow())
                w->setParent(client), w->show();
        }
        client->show();
        hwnd->client = client;
    }
    BuildMenuBar(hwnd, true);
    PlatLayoutMenuBar(hwnd);
    // The client area lost the bar's height.
    PlatWndGeometryChanged(hwnd, hwnd->x, hwnd->y, top->width(), top->height() - PlatMenuBarHeight(hwnd));
    return 0;
}

void PlatMenuForgetWindow(HWND hwnd)
{
    auto it = menuOfWindow.find(hwnd);
    if (it == menuOfWindow.end())
        return;
    PlatMenu *menu = it->second;
    menuOfWindow.erase(it);
    delete menu;
}

PlatMenu *PlatGetMenu(HWND hwnd)
{
    auto it = menuOfWindow.find(hwnd);
    return it == menuOfWindow.end() || !PlatIsWindow(hwnd) ? nullptr : it->second;
}

void PlatDrawMenuBar(HWND hwnd)
{
    if (PlatIsWindow(hwnd))
        BuildMenuBar(hwnd, false);
}

int PlatMenuChoose(HWND hwnd, uintptr_t id)
{
    PlatMenu::Entry *e = FindItem(PlatGetMenu(hwnd), id);
    if (!e || !e->enabled)
        return -1;
    PlatSendMessage(hwnd, WM_COMMAND, id, 0);
    return 0;
}

// ---- Pop-up menus ------------------------------------------------------------------

int PlatMenuTrackPopup(PlatMenu *menu, HWND owner, int x, int y)
{
    QWidget *w = PlatWidgetOf(owner);
    if (!menu || !w)
        return -1;
    lastPopup = PlatPopupRequest{menu, owner, x, y};
    if (PlatIsUnattended() || menu->entries.empty())
        return -1;
    QMenu qmenu(w);
    FillQMenu(&qmenu, menu, owner, true);
    qmenu.exec(w->mapToGlobal(QPoint(x, y)));
    return 0;
}

bool PlatMenuSavePng(PlatMenu *menu, HWND owner, int x, int y, const char *path)
{
    QWidget *w = PlatWidgetOf(owner);
    if (!menu || !w || !path)
        return false;
    QWidget *top = w->window();
    QPixmap shot = top->grab();
    QMenu qmenu(w);
    FillQMenu(&qmenu, menu, owner, true);
    qmenu.ensurePolished();
    qmenu.adjustSize();
    QPainter painter(&shot);
    painter.drawPixmap(w->mapTo(top, QPoint(x, y)), qmenu.grab());
    painter.end();
    return shot.save(QString::fromLocal8Bit(path), "PNG");
}

PlatPopupRequest PlatLastPopupRequest()
{
    return lastPopup;
}

void PlatTestClearPopupRequest()
{
    lastPopup = PlatPopupRequest{nullptr, nullptr, 0, 0};
}

// ---- Toolbar -------------------------------------------------------------------------

namespace {

const char TOOLBAR_CLASS[] = "LYMToolbarCtl";

QIcon LabelIcon(const char *label)
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f = p.font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 0, 128));
    p.drawRect(0, 0, 19, 19);
    p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, PlatQStringFromAnsi(label ? label : ""));
    return QIcon(pm);
}

QIcon BuiltinIcon(int image, const char *label)
{
    QStyle *style = QApplication::style();
    switch (image) {
    case TB_IMG_NEW: return style->standardIcon(QStyle::SP_FileIcon);
    case TB_IMG_OPEN: return style->standardIcon(QStyle::SP_DirOpenIcon);
    case TB_IMG_SAVE: return style->standardIcon(QStyle::SP_DialogSaveButton);
    default: return LabelIcon(label);
    }
}

// A toolbar button's picture, made when it is first painted or measured: a toolbar
// that is never shown loads and draws no picture, and a built-in picture replaced
// by a standard icon before it is shown is never made. Every question but the null
// test goes to the icon made, so what is shown is the same as if it had been made
// at once. The null test is answered without making it: each picture a button can
// get (a drawn label, an icon of the desktop's theme, a standard picture of the
// toolkit's style) is a real picture.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : make_(std::move(make)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // size is in device pixels here; the icon is asked in its own units.
        return scale > 0 ? Icon().pixmap(size / scale, scale, mode, state) : Icon().pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    QString iconName() override { return Icon().name(); }
    bool isNull() override { return false; }
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon &Icon()
    {
        if (make_) {
            icon_ = make_();
            make_ = nullptr;
        }
        return icon_;
    }

    std::function<QIcon()> make_;
    QIcon icon_;
};

// The built-in picture of a button, made when first shown.
QIcon DeferredBuiltinIcon(int image, const char *label)
{
    std::string text = label ? label : "";
    return QIcon(new DeferredIconEngine([image, text] { return BuiltinIcon(image, text.c_str()); }));
}

// Icons by their freedesktop names. The desktop's icon theme comes first; Qt's own
// standard pixmaps stand in where the theme has none (only some names have one).
struct StandardIcon {
    const char *name;
    QStyle::StandardPixmap fallback;
};

const StandardIcon STANDARD_ICONS[] = {
    {"document-new", QStyle::SP_FileIcon},
    {"document-open", QStyle::SP_DialogOpenButton},
    {"document-save", QStyle::SP_DialogSaveButton},
    {"edit-delete", QStyle::SP_TrashIcon},
    {"media-playback-start", QStyle::SP_MediaPlay},
};

// Themes looked for when no desktop session names one (offscreen, a bare X server).
const char *const COMMON_THEMES[] = {"Adwaita", "breeze", "oxygen", "Tango", "hicolor"};

// Makes the freedesktop icon folders and a theme known to Qt when the platform did
// not: the platform's own theme and folders are kept whenever it named them.
void EnsureIconTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QStringList paths = QIcon::themeSearchPaths();
    QStringList roots = {QDir::homePath() + "/.icons"};
    QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    roots << (dataHome.isEmpty() ? QDir::homePath() + "/.local/share" : QString::fromLocal8Bit(dataHome)) + "/icons";
    QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    for (const QString &dir : QString::fromLocal8Bit(dataDirs.isEmpty() ? "/usr/local/share:/usr/share" : dataDirs)
                                  .split(':', Qt::SkipEmptyParts))
        roots << dir + "/icons";
    for (const QString &root : roots)
        if (!paths.contains(root) && QDir(root).exists())
            paths << root;
    QIcon::setThemeSearchPaths(paths);
    if (!QIcon::themeName().isEmpty() && QIcon::themeName() != "hicolor")
        return;
    for (const char *theme : COMMON_THEMES)
        for (const QString &root : paths)
            if (QFileInfo::exists(root + "/" + theme + "/index.theme")) {
                QIcon::setThemeName(theme);
                return;
            }
}

// The icon for a freedesktop name and where it came from ("theme" or "style"); a
// null icon when neither has one.
QIcon StandardIconFor(const char *name, const char **source)
{
    EnsureIconTheme();
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    if (!icon.isNull() && !icon.pixmap(16, 16).isNull()) {
        *source = "theme";
        return icon;
    }
    for (const StandardIcon &s : STANDARD_ICONS)
        if (std::strcmp(s.name, name) == 0) {
            *source = "style";
            return QApplication::style()->standardIcon(s.fallback);
        }
    return QIcon();
}

QToolBar *ToolbarOf(HWND hwnd)
{
    return qobject_cast<QToolBar *>(PlatWidgetOf(hwnd));
}

QAction *ButtonOf(HWND hwnd, uintptr_t id)
{
    QToolBar *bar = ToolbarOf(hwnd);
    if (!bar)
        return nullptr;
    for (QAction *a : bar->actions()) {
        if (!a->isSeparator() && a->data().toULongLong() == id)
            return a;
    }
    return nullptr;
}

QWidget *MakeToolbar(HWND, QWidget *parent, const PlatCreateParams &)
{
    auto *bar = new QToolBar(parent);
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

intptr_t ToolbarProc(HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    return PlatDefWindowProc(hwnd, msg, wParam, lParam);
}

// Asks the parent for the button's tool-tip text.
std::string AskTipText(HWND toolbar, uintptr_t id)
{
    PlatToolTipRequest req;
    std::memset(&req, 0, sizeof req);
    req.hdr = PlatNotifyHeader{toolbar, id, TTN_GETDISPINFO};
    HWND parent = PlatGetParent(toolbar);
    if (!parent || !PlatSendMessage(parent, WM_NOTIFY, (uintptr_t)PlatGetWindowId(toolbar), (intptr_t)&req))
        return std::string();
    req.text[sizeof req.text - 1] = '\0';
    return req.text;
}

} // namespace

HWND PlatToolbarCreate(HWND parent, intptr_t id, int x, int y, int w, int h)
{
    static bool registered = false;
    if (!registered) {
        PlatRegisterControlClass(TOOLBAR_CLASS, ToolbarProc, 0, MakeToolbar);
        registered = true;
    }
    return PlatCreateWindow(TOOLBAR_CLASS, "", WS_CHILD | WS_VISIBLE, x, y, w, h, parent, id);
}

int PlatToolbarAddButton(HWND toolbar, uintptr_t id, int image, const char *label)
{
    QToolBar *bar = ToolbarOf(toolbar);
    if (!bar)
        return -1;
    QAction *a = bar->addAction(DeferredBuiltinIcon(image, label), PlatQStringFromAnsi(label ? label : ""));
    a->setData(QVariant::fromValue((qulonglong)id));
    a->setToolTip(PlatQStringFromAnsi(AskTipText(toolbar, id)));
    uint64_t serial = toolbar->serial;
    QObject::connect(a, &QAction::triggered, a, [toolbar, serial, id]() {
        if (PlatIsSameWindow(toolbar, serial))
            PlatSendGuarded(PlatGetParent(toolbar), WM_COMMAND, id, (intptr_t)toolbar);
    });
    return 0;
}

int PlatToolbarAddSeparator(HWND toolbar)
{
    QToolBar *bar = ToolbarOf(toolbar);
    if (!bar)
        return -1;
    bar->addSeparator();
    return 0;
}

int PlatToolbarButtonCount(HWND toolbar)
{
    QToolBar *bar = ToolbarOf(toolbar);
    int n = 0;
    if (bar)
        for (QAction *a : bar->actions())
            n += a->isSeparator() ? 0 : 1;
    return n;
}

std::string PlatToolbarTip(HWND toolbar, uintptr_t id)
{
    QAction *a = ButtonOf(toolbar, id);
    return a ? PlatAnsiFromQString(a->toolTip()) : std::string();
}

int PlatToolbarSetIcon(HWND toolbar, uintptr_t id, const char *standardName)
{
    QAction *a = ButtonOf(toolbar, id);
    if (!a || !standardName)
        return -1;
    const char *source = "";
    QIcon icon = StandardIconFor(standardName, &source);
    if (icon.isNull())
        return -1;
    a->setIcon(icon);
    a->setProperty("iconSource", QString::fromLatin1(source));
    return 0;
}

int PlatToolbarAddButtonWithIcon(HWND toolbar, uintptr_t id, int image, const char *label, const char *standardName)
{
    if (PlatToolbarAddButton(toolbar, id, image, label) != 0)
        return -1;
    QAction *a = ButtonOf(toolbar, id);
    if (!a || !standardName)
        return 0;
    // The theme in use is settled now, as it was when icons were looked up here.
    EnsureIconTheme();
    std::string name = standardName;
    std::string text = label ? label : "";
    QPointer<QAction> action(a);
    a->setIcon(QIcon(new DeferredIconEngine([action, name, image, text] {
        const char *source = "";
        QIcon icon = StandardIconFor(name.c_str(), &source);
        if (icon.isNull())
            return BuiltinIcon(image, text.c_str());
        if (action)
            action->setProperty("iconSource", QString::fromLatin1(source));
        return icon;
    })));
    return 0;
}

std::string PlatToolbarIconSource(HWND toolbar, uintptr_t id)
{
    QAction *a = ButtonOf(toolbar, id);
    if (!a)
        return std::string();
    // A picture not shown yet is made now, to know where it comes from.
    a->icon().actualSize(QSize(16, 16));
    QString source = a->property("iconSource").toString();
    return source.isEmpty() ? std::string("drawn") : source.toStdString();
}

bool PlatToolbarSavePng(HWND toolbar, const char *path)
{
    QToolBar *bar = ToolbarOf(toolbar);
    return bar && path && bar->grab().save(QString::fromLocal8Bit(path), "PNG");
}

int PlatToolbarClick(HWND toolbar, uintptr_t id)
{
    QAction *a = ButtonOf(toolbar, id);
    if (!a)
        return -1;
    a->trigger();
    return 0;
}
