#include "kalorixform.h"

#include "aids/labels.h"
#include "aids/ruler.h"
#include "aids/smallclock.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "bench/wastebox.h"
#include "platform/scrollbox.h"
#include "platform/sound.h"

#include <QMenu>
#include <QPixmap>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

namespace kalorix {

namespace {

// Pixel art scaled by whole steps without smoothing, so that it stays crisp
// on high-density screens.
QIcon PixelIcon(const QString &path)
{
    const QPixmap base(path);
    QIcon icon(base);
    for (int factor : {2, 3, 4}) {
        QPixmap scaled = base.scaled(base.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        scaled.setDevicePixelRatio(factor);
        icon.addPixmap(scaled);
    }
    return icon;
}

QIcon Icon(const char *name)
{
    return PixelIcon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(name)));
}

QToolButton *SpeedButton(QWidget *parent, const char *glyph, QSize glyphSize, const char *hint, int top)
{
    auto *b = new TSpeedButton(parent, PixelIcon(QStringLiteral(":/glyphs/%1.png").arg(QLatin1String(glyph))), glyphSize);
    b->setToolTip(QString::fromUtf8(hint));
    b->setGeometry(1, top, 34, 34);
    return b;
}

} // namespace

TSpeedButton::TSpeedButton(QWidget *parent, const QIcon &glyph, QSize glyphSize) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setIcon(glyph);
    setIconSize(glyphSize);
}

void TSpeedButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool down = isDown();
    if (down || (underMouse() && isEnabled())) {
        const QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Dark);
        const QRect r = rect().adjusted(0, 0, -1, -1);
        p.setPen(down ? dark : light);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(down ? light : dark);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    const QPixmap glyph = icon().pixmap(iconSize(), devicePixelRatio());
    const QPoint at((width() - iconSize().width()) / 2 + (down ? 1 : 0),
                    (height() - iconSize().height()) / 2 + (down ? 1 : 0));
    p.drawPixmap(QRect(at, iconSize()), glyph);
}

TToolStrip::TToolStrip(QWidget *parent) : QFrame(parent)
{
    setAutoFillBackground(true);
}

void TToolStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    // One-pixel lines as filled rectangles, so that they scale with the
    // window on high-density screens instead of staying hairlines.
    const int w = width(), h = height();
    // Raised inner bevel.
    p.fillRect(0, 0, w, 1, light);
    p.fillRect(0, 0, 1, h, light);
    p.fillRect(w - 1, 0, 1, h, dark);
    p.fillRect(0, h - 1, w, 1, dark);
    // Lowered lines under each button.
    for (int y : {35, 71}) {
        p.fillRect(1, y, w - 2, 1, dark);
        p.fillRect(1, y + 1, w - 2, 1, light);
    }
}

TKalorixForm::TKalorixForm(QWidget *Owner) : TChildForm(Owner)
{
    setWindowTitle(QStringLiteral("Θερμική αγωγιμότητα"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/APP.png")));
    resize(ClientWidth, ClientHeight);

    ScrollBoxPanel = new TToolStrip(this);
    CleanSB = SpeedButton(ScrollBoxPanel, "CLEAN", QSize(34, 34), "Καθάρισμα εργαστηρίου", 1);
    SubstancesSB = SpeedButton(ScrollBoxPanel, "SUBSTANCES", QSize(32, 32), "Υλικά εργαστηρίου", 37);
    connect(CleanSB, &QToolButton::clicked, this, [this] { CleanSBClick(); });
    connect(SubstancesSB, &QToolButton::clicked, this, [this] { SubstancesSBClick(); });

    BuildMenu();
    NewWorkbench();
    LayoutChildren();
    Loaded();
}

void TKalorixForm::BuildMenu()
{
    Substancespopup = new QMenu(this);
    QMenu *m = Substancespopup;
    CMPaper = m->addAction(Icon("PAPER"), QStringLiteral("Θερμοσκοπικό χαρτί"), this, [this] { Place<TPaper>(); });
    CMBunsen = m->addAction(Icon("BUNSEN"), QStringLiteral("Λύχνος"), this, [this] { Place<TBunsen>(); });
    CMClock = m->addAction(Icon("CLOCK"), QStringLiteral("Χρονόμετρο"), this, [this] { Place<TSmallClock>(); });
    CMRuler = m->addAction(Icon("RULER"), QStringLiteral("Χάρακας"), this, [this] { Place<TRuler>(); });
    N2 = m->addMenu(Icon("LABELS"), QStringLiteral("Ετικέτες"));
    AluminiumLab = N2->addAction(QStringLiteral("\"Αργίλιο\""), this, [this] { Place<TAluminiumLabel>(); });
    IronLab = N2->addAction(QStringLiteral("\"Σίδηρος\""), this, [this] { Place<TIronLabel>(); });
    CopperLab = N2->addAction(QStringLiteral("\"Χαλκός\""), this, [this] { Place<TCopperLabel>(); });
    ZincLab = N2->addAction(QStringLiteral("\"Ψευδάργυρος\""), this, [this] { Place<TZincLabel>(); });
    GlassLab = N2->addAction(QStringLiteral("\"Γυαλί\""), this, [this] { Place<TGlassLabel>(); });
    CarbonLab = N2->addAction(QStringLiteral("\"Γραφίτης\""), this, [this] { Place<TCarbonLabel>(); });
    N1 = m->addSeparator();
    CMAluminium = m->addAction(Icon("ALUMINIUM"), QStringLiteral("'Ελασμα αργιλίου"), this, [this] { Place<TAluminium>(); });
    CMIron = m->addAction(Icon("IRON"), QStringLiteral("Έλασμα σιδήρου"), this, [this] { Place<TIron>(); });
    CMCopper = m->addAction(Icon("COPPER"), QStringLiteral("Έλασμα χαλκού"), this, [this] { Place<TCopper>(); });
    CMGlass = m->addAction(Icon("GLASS"), QStringLiteral("Γυάλινη ράβδος"), this, [this] { Place<TGlass>(); });
    CMZinc = m->addAction(Icon("ZINC"), QStringLiteral("Έλασμα ψευδαργύρου"), this, [this] { Place<TZinc>(); });
    CMCarbon = m->addAction(Icon("CARBON"), QStringLiteral("Ράβδος γραφίτη"), this, [this] { Place<TCarbon>(); });
}

template <class T> void TKalorixForm::Place()
{
    T *item = new T(ScrollBox);
    item->SetParent(ScrollBox);
    item->SetLeft(1);
    item->SetTop(1);
}

void TKalorixForm::NewWorkbench()
{
    ScrollBox = new TScrollBox(this);
}

void TKalorixForm::PlaceBin()
{
    auto *bin = new TWastesBox(ScrollBox);
    bin->SetParent(ScrollBox);
    bin->SetLeft(ScrollBox->Width() - bin->Width());
    bin->SetTop(ScrollBox->Height() - bin->Height());
}

void TKalorixForm::LayoutChildren()
{
    ScrollBoxPanel->setGeometry(0, 0, StripWidth, height());
    if (ScrollBox)
        ScrollBox->setGeometry(StripWidth, 0, width() - StripWidth, height());
}

void TKalorixForm::resizeEvent(QResizeEvent *e)
{
    TChildForm::resizeEvent(e);
    LayoutChildren();
}

void TKalorixForm::showEvent(QShowEvent *e)
{
    TChildForm::showEvent(e);
    if (FShown)
        return;
    FShown = true;
    FormShow();
}

void TKalorixForm::FormShow()
{
    LayoutChildren();
    PlaceBin();
}

void TKalorixForm::CleanSBClick()
{
    PlaySound(QString(), SND_SYNC); // silence the burners before anything goes
    delete ScrollBox;                // and with it every item, each by its destructor
    ScrollBox = nullptr;
    NewWorkbench();
    LayoutChildren();
    ScrollBox->show();
    PlaceBin();
}

QPoint TKalorixForm::MenuPosition() const
{
    return mapToGlobal(QPoint(ScrollBoxPanel->width() + 2, SubstancesSB->y() + 2));
}

void TKalorixForm::SubstancesSBClick()
{
    Substancespopup->popup(MenuPosition());
}

} // namespace kalorix
