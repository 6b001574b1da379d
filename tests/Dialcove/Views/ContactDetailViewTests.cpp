/*
 * Tests the contact detail view and its buttons by driving them through a real panel graph whose
 * service calls are faked. OpenCard lists one contact, opens it as Return does, builds the view
 * and lays it out. Tests then move the selection through the graph's navigation or click buttons
 * with QTest, and answer the faked look-ups, opens and card requests with awaitLookUp, awaitOpen
 * and the output's records. They then settle the action task before checking state, geometry or
 * rendered pixels. rowsOf turns button geometry back into titled rows, so layout can be compared
 * with a plain table.
 */
#include "Dialcove/Views/AppBrand.hpp"
#include "Dialcove/Views/ContactButtonBody.hpp"
#include "Dialcove/Views/ContactButtonStyle.hpp"
#include "Dialcove/Views/ContactDetailView.hpp"
#include "Dialcove/Views/SelectableText.hpp"
#include "MurvelUI/Brand/BrandPalette.hpp"
#include "MurvelUI/Brand/MurvelEnvironment.hpp"
#include "MurvelUI/Brand/MurvelTypeSize.hpp"
#include "MurvelUI/Cards/PanelCard.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"
#include "tests/Dialcove/Support/PanelGraph.hpp"
#include "tests/MurvelUI/Support/KitTestSupport.hpp"
#include "tests/support/QtPrinters.hpp"

#include <QEnterEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <map>

using namespace Dialcove;
using DialcoveCore::ActionRequest;
using DialcoveCore::Contact;
using DialcoveCore::ContactAction;
using DialcoveCore::ContactField;
using DialcoveCore::ContactID;
using DialcoveCore::FieldID;
using DialcoveCore::FieldKind;
using DialcoveCore::MoveDirection;
using DialcoveCore::PhonePlan;
using MurvelUI::MurvelColorScheme;

namespace {

// Default card width. At this width Ana's four phone actions fit two to a row, and a national
// number's three fit on one row; the narrow case uses 150 to force a wrap.
constexpr int panelWidth = 360;

// Only the phone plan varies between tests; the other two preference values and the null first
// argument stay fixed for every card built here.
std::shared_ptr<ContactSettings> settingsWith(PhonePlan plan) {
    return std::make_shared<ContactSettings>(
        nullptr, DialcoveCore::ContactPreferences{true, plan, DialcoveCore::Shortcut::defaultShortcut()});
}

// Positional order, as the reload test also shows, is id, formatted name, given name, family name,
// organization and job title, then fields and birthday. So every card from here has the id "card",
// empty given and family names, the organization "Acme" and no job title.
Contact person(std::vector<ContactField> fields,
               std::optional<DialcoveCore::Birthday> birthday = std::nullopt, std::string name = "Ana Lima") {
    return {ContactID("card"), name, "", "", "Acme", "", std::move(fields), birthday};
}

// A card over the real panel graph: the contact listed, opened as Return opens it, and the view
// laid out at `width` in the panel's viewport.
struct OpenCard {
    // The order of steps matters. The contact is listed and opened before the view exists, and
    // beforeView runs in between, so a test can move the selection before the view has been
    // measured. A width of 0 skips layout, letting a test set locale or text size first and lay
    // out by hand.
    explicit OpenCard(const Contact& contact, PhonePlan plan = PhonePlan::brazil, int width = panelWidth,
                      qreal viewport = 340, const std::function<void(PanelGraph&)>& beforeView = {})
        : graph(settingsWith(plan)) {
        graph.openWith({contact});
        graph.navigation().openSelected();
        EXPECT_EQ(graph.session().phase(), PanelPhase::detail);
        if (beforeView)
            beforeView(graph);
        // Every height the view reports is appended, so measured.back() is the last viewport
        // height handed to the panel.
        view = std::make_unique<ContactDetailView>(*graph.panel, *graph.navigation().contact(), viewport,
                                                   [this](qreal height) { measured.push_back(height); });
        if (width > 0)
            layOut(width);
    }

    // Events are drained after layout so that posted layout and scroll work has run before any
    // assertion reads geometry.
    void layOut(int width) {
        KitTest::layOut(*view, width);
        TestSupport::drainEvents();
    }

    // Geometry of a part mapped into the view's own coordinates, so rectangles from different
    // parents compare directly.
    QRect rectOf(const QWidget* part) const { return KitTest::rectIn(part, view.get()); }

    // The graph is declared before the view, so members are destroyed in reverse and the view,
    // which holds the panel and the opened contact by reference, goes first.
    PanelGraph graph;
    std::vector<qreal> measured;
    std::unique_ptr<ContactDetailView> view;
};

// The titles of a field's buttons, row by row as laid out (top to bottom, left to right).
std::vector<std::vector<QString>> rowsOf(const ContactDetailView& view, const FieldID& field) {
    // Nested maps keyed by top, then left, sort the buttons for free. Buttons with the same top
    // edge form one row, ordered left to right. For example, tops 0, 0 and 40 with lefts 0 and 180
    // on the first row give {{Copy, WhatsApp}, {Message}}.
    std::map<int, std::map<int, QString>> rows;
    for (const ContactButtonBody* button : view.buttons(field))
        rows[button->geometry().top()][button->geometry().left()] = button->text();
    std::vector<std::vector<QString>> titles;
    for (const auto& [top, row] : rows) {
        titles.emplace_back();
        for (const auto& [left, title] : row)
            titles.back().push_back(title);
    }
    return titles;
}

// Each case gives a button state and the fill and opacity it should produce. Selected always means
// the brand colour, whatever the hover and press. Unselected rests at 0.08 of the primary colour
// and rises to 0.16 when hovered or pressed. Disabled only halves the opacity and leaves the fill
// alone.
TEST(ContactButtonStyle, FillAndOpacityByState) {
    const QColor brand = appBrand().color;
    struct Case {
        bool selected, hovered, pressed, enabled;
        double primaryOpacity; // of the primary colour; 0 for the brand colour
        qreal opacity;
    };
    const Case cases[] = {
        {false, false, false, true, 0.08, 1.0},  {false, true, false, true, 0.16, 1.0},
        {false, false, true, true, 0.16, 1.0},   {false, true, true, true, 0.16, 1.0},
        {true, false, false, true, 0, 1.0},      {true, true, false, true, 0, 1.0},
        {true, false, true, true, 0, 1.0},       {true, true, true, true, 0, 1.0},
        {false, false, false, false, 0.08, 0.5}, {false, true, false, false, 0.16, 0.5},
        {true, true, false, false, 0, 0.5},
    };
    for (const Case& c : cases) {
        // Every case runs under both schemes, since the unselected fill is derived from the
        // scheme's primary colour.
        for (const MurvelColorScheme scheme : {MurvelColorScheme::light, MurvelColorScheme::dark}) {
            SCOPED_TRACE(testing::Message()
                         << "selected " << c.selected << ", hovered " << c.hovered << ", pressed "
                         << c.pressed << ", enabled " << c.enabled << ", " << KitTest::nameOf(scheme));
            const QColor fill = ContactButtonStyle{c.selected}.fill(c.hovered, c.pressed, scheme);
            if (c.primaryOpacity == 0) {
                EXPECT_EQ(fill, brand);
            } else {
                // The primary colour is white in dark and black in light. The fill must be that
                // grey, at the case's alpha, within 1e-3 per component.
                const double primary = scheme == MurvelColorScheme::dark ? 1 : 0;
                EXPECT_TRUE(KitTest::componentsNear(fill, primary, primary, primary, c.primaryOpacity, 1e-3));
            }
            // Opacity depends on enabled alone, so it is checked with the same expectation in both
            // schemes.
            EXPECT_EQ(ContactButtonStyle::opacity(c.enabled), c.opacity);
        }
    }
}

// Hover is driven by sending enter and leave events straight to the button, which needs no window
// or real mouse.
TEST(ContactButtonBody, HoverTogglesTheRestingAndStrongFills) {
    ContactButtonBody button(QStringLiteral("Copy"));
    KitTest::layOut(button, 80);
    EXPECT_EQ(button.fill(MurvelColorScheme::light), appQuietFill(MurvelColorScheme::light));
    QEvent enter(QEvent::HoverEnter);
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.isHovered());
    EXPECT_EQ(button.fill(MurvelColorScheme::light),
              MurvelUI::BrandPalette::strongFill(MurvelColorScheme::light));
    QEvent leave(QEvent::HoverLeave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.fill(MurvelColorScheme::light), appQuietFill(MurvelColorScheme::light));
    button.setSelected(true);
    // Selected tiles take the brand colour, so the label switches to black even in the dark
    // scheme.
    EXPECT_EQ(button.labelColor(MurvelColorScheme::dark), QColor(Qt::black)) << "black reads on the brand";
    EXPECT_EQ(button.focusPolicy(), Qt::TabFocus);
    EXPECT_TRUE(KitTest::accessible(&button)->state().selected);
}

TEST(ContactDetailView, OffersTheFieldsButtonsLinesAndLayout) {
    using Rows = std::vector<std::vector<QString>>;
    struct Case {
        const char* name;
        FieldKind kind;
        const char* value;
        PhonePlan plan;
        int width;
        Rows rows;
        std::optional<QString> line;
    };
    // Each case lists the field's kind and value, the plan and width, the expected rows of button
    // titles and the WhatsApp line shown under the field. Only a number with a country code, or
    // one the plan can complete, gets a WhatsApp button. Every other phone case keeps Copy,
    // Message and Call with a line telling why, and a value with no digits keeps only Copy.
    const Case cases[] = {
        {"international phone",
         FieldKind::phone,
         "+55 11 91234-5678",
         PhonePlan::brazil,
         panelWidth,
         {{"Copy", "WhatsApp"}, {"Message", "Call"}},
         "On WhatsApp: +5511912345678"},
        {"national number under other",
         FieldKind::phone,
         "212 555 0123",
         PhonePlan::other,
         panelWidth,
         {{"Copy", "Message", "Call"}},
         "Save it with + and the country code for WhatsApp"},
        {"national number, narrow",
         FieldKind::phone,
         "212 555 0123",
         PhonePlan::other,
         150,
         {{"Copy", "Message"}, {"Call"}},
         "Save it with + and the country code for WhatsApp"},
        {"e-mail",
         FieldKind::email,
         "ana@example.com",
         PhonePlan::brazil,
         panelWidth,
         {{"Copy", "Email"}},
         std::nullopt},
        {"missing area code",
         FieldKind::phone,
         "91234-5678",
         PhonePlan::brazil,
         panelWidth,
         {{"Copy", "Message", "Call"}},
         "No area code, so no WhatsApp"},
        {"service number",
         FieldKind::phone,
         "0800 1234567",
         PhonePlan::germany,
         panelWidth,
         {{"Copy", "Message", "Call"}},
         "Service numbers have no WhatsApp"},
        {"invalid number",
         FieldKind::phone,
         "030 1234",
         PhonePlan::germany,
         panelWidth,
         {{"Copy", "Message", "Call"}},
         "Not a number WhatsApp can open"},
        {"no digits",
         FieldKind::phone,
         "ask at the desk",
         PhonePlan::brazil,
         panelWidth,
         {{"Copy"}},
         "Not a number WhatsApp can open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One field with the id "f" and the label "work", so the block and buttons are found by
        // that id.
        OpenCard card(person({Contacts::field("f", c.kind, "work", c.value)}), c.plan, c.width);
        const FieldID id("f");
        EXPECT_EQ(rowsOf(*card.view, id), c.rows);
        EXPECT_EQ(card.view->whatsAppLineOf(id), c.line);
        // Every button stays inside its block, and a row's buttons share its width evenly.
        const QRect block = card.rectOf(card.view->block(id));
        for (const ContactButtonBody* button : card.view->buttons(id)) {
            EXPECT_TRUE(block.contains(card.rectOf(button))) << button->text().toStdString();
            EXPECT_GE(button->height(), 32);
        }
        const auto buttons = card.view->buttons(id);
        // Only wrapped layouts compare the first and last buttons' widths; a single row has
        // nothing to compare across rows.
        if (c.rows.size() > 1) {
            EXPECT_EQ(buttons.front()->width(), buttons.back()->width()) << "two equal columns";
        }
    }
}

// Contacts::ana has two fields, ana-mobile then ana-mail, so the just-opened card selects the
// mobile block and its Copy button.
TEST(ContactDetailView, JustOpenedTheFirstBlockAndItsCopyAreSelected) {
    OpenCard card(Contacts::ana());
    ContactDetailView& view = *card.view;
    const FieldID mobile("ana-mobile");
    const FieldID mail("ana-mail");
    EXPECT_TRUE(view.isHighlighted(mobile));
    EXPECT_FALSE(view.isHighlighted(mail));
    ContactButtonBody* copy = view.button(mobile, ContactAction::copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isSelected());

    const QImage image = KitTest::render(view);
    const QRect tile = card.rectOf(copy);
    // The pixel three in from the selected tile's left edge, at its vertical centre, must show the
    // selected fill colour, checked against a fixed colour.
    EXPECT_TRUE(
        KitTest::colorNear(image.pixelColor(tile.left() + 3, tile.center().y()), QColor(15, 158, 143)))
        << "the tile beside its label";
    // Scanning the tile's middle row counts near-black pixels and bright ones (lightness over
    // 200). At least one black pixel and no bright pixel means the label is drawn black and never
    // white.
    int dark = 0;
    int light = 0;
    for (int x = tile.left(); x <= tile.right(); ++x) {
        const QColor pixel = image.pixelColor(x, tile.center().y());
        dark += KitTest::colorNear(pixel, Qt::black, 40) ? 1 : 0;
        light += pixel.lightness() > 200 ? 1 : 0;
    }
    EXPECT_GT(dark, 0) << "a black label";
    EXPECT_EQ(light, 0) << "no white label";
    // The highlight reaches into the block's margin; the other block has none.
    const QColor card0 = KitTest::over(MurvelUI::BrandPalette::fill(MurvelColorScheme::light), Qt::white);
    const QRect first = card.rectOf(view.block(mobile));
    const QRect second = card.rectOf(view.block(mail));
    EXPECT_TRUE(KitTest::colorNear(image.pixelColor(first.left() + 3, first.center().y()),
                                   KitTest::over(appSelectionFill(), card0)));
    EXPECT_TRUE(KitTest::colorNear(image.pixelColor(second.left() + 3, second.center().y()), card0));

    // Another action of the same field: the fill moves, the block's highlight stays.
    card.graph.navigation().moveAction(MoveDirection::next);
    EXPECT_FALSE(copy->isSelected());
    EXPECT_TRUE(view.button(mobile, ContactAction::whatsapp)->isSelected());
    EXPECT_TRUE(view.isHighlighted(mobile));

    // The edit row: no block highlighted, Edit filled, nothing scrolls.
    const int scrolled = view.scrollArea()->verticalScrollBar()->value();
    card.graph.navigation().move(MoveDirection::next);
    card.graph.navigation().move(MoveDirection::next);
    ASSERT_TRUE(card.graph.navigation().state().detail->isEdit());
    TestSupport::drainEvents();
    EXPECT_FALSE(view.isHighlighted(mobile));
    EXPECT_FALSE(view.isHighlighted(mail));
    EXPECT_TRUE(view.editButton()->isSelected());
    for (const FieldID& field : {mobile, mail})
        for (const ContactButtonBody* button : view.buttons(field))
            EXPECT_FALSE(button->isSelected());
    EXPECT_EQ(view.scrollArea()->verticalScrollBar()->value(), scrolled);
    EXPECT_TRUE(
        KitTest::colorNear(KitTest::render(view).pixelColor(card.rectOf(view.editButton()).left() + 3,
                                                            card.rectOf(view.editButton()).center().y()),
                           QColor(15, 158, 143)));
}

// Clicking Email starts an action that stays in progress while its contact look-up is unanswered.
// Every field button and Edit go disabled; Back stays enabled.
TEST(ContactDetailView, ARunningActionDimsAndDeafensEveryActionButEdit) {
    OpenCard card(Contacts::ana());
    ContactDetailView& view = *card.view;
    QTest::mouseClick(view.button(FieldID("ana-mail"), ContactAction::email), Qt::LeftButton);
    ASSERT_TRUE(card.graph.actions().inProgress());
    for (const FieldID& field : {FieldID("ana-mobile"), FieldID("ana-mail")})
        for (const ContactButtonBody* button : view.buttons(field))
            EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    EXPECT_FALSE(view.editButton()->isEnabled());
    EXPECT_TRUE(view.backButton()->isEnabled());

    // Drawn at half opacity: the selected Email tile is the brand colour at 0.5.
    const QImage image = KitTest::render(view);
    const QRect email = card.rectOf(view.button(FieldID("ana-mail"), ContactAction::email));
    // The pixel two left of the Email tile serves as the backdrop that the half-opacity brand
    // colour is blended over for the expected colour.
    const QColor under = image.pixelColor(email.left() - 2, email.center().y());
    EXPECT_TRUE(KitTest::colorNear(image.pixelColor(email.left() + 3, email.center().y()),
                                   KitTest::over(MurvelUI::withOpacity(appBrand().color, 0.5), under)));

    // A click on a dimmed button does nothing.
    QTest::mouseClick(view.button(FieldID("ana-mobile"), ContactAction::copy), Qt::LeftButton);
    EXPECT_EQ(card.graph.navigation().state().detail,
              DialcoveCore::DetailSelection::field(FieldID("ana-mail"), ContactAction::email));
    EXPECT_TRUE(card.graph.output->copies.empty());
    // The running action completes only once the look-up returns Ana and the open is answered
    // false. settle then waits on the action task before the buttons are checked again.
    card.graph.awaitLookUp(1).answer.answer(std::optional(Contacts::ana()));
    card.graph.awaitOpen(1).answer.answer(false);
    PanelGraph::settle(card.graph.actions().task());
    EXPECT_FALSE(card.graph.actions().inProgress());
    EXPECT_TRUE(view.editButton()->isEnabled());
    EXPECT_TRUE(view.button(FieldID("ana-mobile"), ContactAction::copy)->isEnabled());
}

TEST(ContactDetailView, AClickSelectsThenPerformsAndEditOpensTheCardFile) {
    {
        OpenCard card(Contacts::ana());
        QTest::mouseClick(card.view->button(FieldID("ana-mobile"), ContactAction::whatsapp), Qt::LeftButton);
        EXPECT_EQ(card.graph.navigation().state().detail,
                  DialcoveCore::DetailSelection::field(FieldID("ana-mobile"), ContactAction::whatsapp));
        card.graph.awaitLookUp(1).answer.answer(std::optional(Contacts::ana()));
        const auto opening = card.graph.awaitOpen(1);
        // The open request carries the number as digits after +, with the spaces and dash of the
        // stored value dropped.
        EXPECT_EQ(opening.request, ActionRequest::whatsapp("+5511912345678"));
        EXPECT_FALSE(card.view->hasFocus() ||
                     card.view->button(FieldID("ana-mobile"), ContactAction::whatsapp)->hasFocus())
            << "a click leaves the keys with the panel";
        // A successful open closes the panel exactly once, counted by the graph's closes.
        opening.answer.answer(true);
        PanelGraph::settle(card.graph.actions().task());
        EXPECT_EQ(card.graph.closes, 1);
    }
    {
        OpenCard card(Contacts::ana());
        // Edit first looks up the contact, then asks the output to open its card. The card request
        // arrives asynchronously after the look-up is answered, hence the wait.
        QTest::mouseClick(card.view->editButton(), Qt::LeftButton);
        card.graph.awaitLookUp(1).answer.answer(std::optional(Contacts::ana()));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !card.graph.output->cards.empty(); }));
        ASSERT_EQ(card.graph.output->cards.size(), 1u);
        EXPECT_EQ(card.graph.output->cards[0].id, ContactID("ana"));
        card.graph.output->cards[0].answer.answer(true);
        PanelGraph::settle(card.graph.actions().task());
    }
    {
        OpenCard card(Contacts::ana());
        QTest::mouseClick(card.view->backButton(), Qt::LeftButton);
        EXPECT_EQ(card.graph.session().phase(), PanelPhase::list) << "Back returns to the list";
    }
}

// With no birthday there is no birthday label, and a card with no fields still shows the identity
// row and Edit. Edit is then the selection, since there is no block to select.
TEST(ContactDetailView, HeaderShowsTheBirthdayInTheCardsLocale) {
    {
        OpenCard card(person({}));
        EXPECT_EQ(card.view->birthdayLabel(), nullptr) << "Back alone";
        EXPECT_TRUE(card.view->backButton()->isVisible());
        // Without fields: the identity row, and Edit still there and selected.
        EXPECT_TRUE(card.view->identityRow()->isVisible());
        EXPECT_TRUE(card.view->editButton()->isVisible());
        EXPECT_TRUE(card.view->editButton()->isSelected());
        EXPECT_GT(card.view->contentHeight(), 0);
    }
    struct Case {
        const char* locale;
        const char* shown;
    };
    // Birthday::make takes day, month and year, so 4, 7, 1990 reads as 4 July 1990. The spoken
    // value must follow the locale set on the view, and the label exposes no children to
    // accessibility.
    for (const Case c : {Case{"en_US", "July 4, 1990"}, Case{"de_DE", "4. Juli 1990"}}) {
        OpenCard card(person({}, DialcoveCore::Birthday::make(4, 7, 1990)));
        card.view->setLocale(QLocale(QString::fromLatin1(c.locale)));
        QWidget* birthday = card.view->birthdayLabel();
        ASSERT_NE(birthday, nullptr);
        QAccessibleInterface* spoken = KitTest::accessible(birthday);
        EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Birthday"));
        EXPECT_EQ(spoken->text(QAccessible::Value), QString::fromUtf8(c.shown)) << c.locale;
        EXPECT_EQ(spoken->childCount(), 0);
    }
}

// The birthday beside Back keeps its words whole at every text size: where they do not fit beside
// it, the birthday goes under Back, the header's spacing under it, and it stays inside the card's
// width; beside Back it sits at the trailing end.
TEST(ContactDetailView, TheBirthdayKeepsItsWordsWholeAtEveryTextSize) {
    // A very long name and a birthday with no year crowd the header, so the larger text sizes push
    // the birthday under Back.
    const Contact contact = person({}, DialcoveCore::Birthday::make(29, 2),
                                   "Maria Eduarda Albuquerque de Vasconcelos Cavalcanti Sobrinho");
    int stacked = 0;
    for (const char* locale : {"en_US", "pt_BR", "de_DE"}) {
        for (const MurvelUI::MurvelTypeSize size : MurvelUI::allTypeSizes) {
            SCOPED_TRACE(testing::Message() << locale << ", text size " << int(size));
            // Width 0 defers layout until the locale and text size are set, then 336 is laid out,
            // so the card's last column is 335.
            OpenCard card(contact, PhonePlan::brazil, 0);
            card.view->setLocale(QLocale(QString::fromLatin1(locale)));
            MurvelUI::MurvelEnvironment::of(card.view.get())->setTypeSize(size);
            card.layOut(336);
            const QWidget* birthday = card.view->birthdayLabel();
            ASSERT_NE(birthday, nullptr);
            const auto* text = birthday->findChild<MurvelUI::MurvelText*>();
            ASSERT_NE(text, nullptr);
            // If the text is at least as wide as its longest word, no word needs to break inside.
            EXPECT_GE(text->width(), text->longestWordWidth()) << text->text().toStdString();
            // Every word shows whole, in order, on the lines drawn.
            EXPECT_EQ(text->visibleLines(text->width()).join(QLatin1Char(' ')).split(QLatin1Char(' ')),
                      text->text().split(QLatin1Char(' ')));
            const QRect shown = card.rectOf(birthday);
            EXPECT_GE(shown.left(), 0);
            EXPECT_LE(shown.right(), 335);
            const QRect back = card.rectOf(card.view->backButton());
            EXPECT_FALSE(shown.intersects(back)) << "beside or under Back";
            // Below Back means stacked. The gap from Back's bottom edge is 12 and the left edges
            // align; otherwise the birthday's right edge sits at 335, the trailing end.
            if (shown.top() > back.bottom()) {
                ++stacked;
                EXPECT_EQ(shown.top() - (back.bottom() + 1), 12) << "under Back";
                EXPECT_EQ(shown.left(), back.left());
            } else {
                EXPECT_EQ(shown.right(), 335) << "at the trailing end";
            }
        }
    }
    // At least one locale and size combination must stack, so the branch above is really
    // exercised.
    EXPECT_GT(stacked, 0) << "the largest sizes put the birthday under Back";
}

// The name wraps between its words at every text size: where a word would not fit beside the
// avatar, the name goes under it and takes the card's whole line. Only a word wider than that line
// breaks inside, and no letter of the name is ever lost to an ellipsis.
TEST(ContactDetailView, TheNameBreaksOnlyBetweenItsWordsAtEveryTextSize) {
    // Names chosen to stress wrapping: long words, many short words, right-to-left script, one
    // word wider than any line, and ideographs with no spaces.
    const struct {
        const char* what;
        const char* name;
        bool spaced; // words apart by spaces; ideographs break between any two
    } names[] = {
        {"long words", "Maria Eduarda Albuquerque de Vasconcelos Cavalcanti Sobrinho", true},
        {"many short words", "Ana Li de la O y da Cruz Wu Bo Ng Lu Xi", true},
        {"right to left", "\u05E2\u05DE\u05E0\u05D5\u05D0\u05DC \u05D1\u05DF \u05D0\u05DC\u05D9\u05E2\u05D6\u05E8 "
                          "\u0639\u0628\u062F\u0627\u0644\u0631\u062D\u0645\u0646 \u0627\u0644\u062D\u0633\u064A\u0646\u064A",
         true},
        {"one word wider than any line", "Wolfeschlegelsteinhausenbergerdorffwelchevoralternwarengewissenhaft",
         true},
        {"ideographs", "\u4F50\u3005\u6728\u5C0F\u6B21\u90CE\u682A\u5F0F\u4F1A\u793E\u6771\u4EAC\u6D77\u4E0A", false},
    };
    for (const auto& n : names) {
        for (const MurvelUI::MurvelTypeSize size : MurvelUI::allTypeSizes) {
            SCOPED_TRACE(testing::Message() << n.what << ", text size " << int(size));
            OpenCard card(person({}, std::nullopt, n.name), PhonePlan::brazil, 0);
            MurvelUI::MurvelEnvironment::of(card.view.get())->setTypeSize(size);
            card.layOut(336);
            const QWidget* row = card.view->identityRow();
            const MurvelUI::MurvelText* name = nullptr;
            // The identity row holds several texts; the name is the one whose text equals the
            // given name exactly.
            for (const auto* text : row->findChildren<MurvelUI::MurvelText*>())
                if (text->text() == QString::fromUtf8(n.name))
                    name = text;
            ASSERT_NE(name, nullptr);
            const QStringList lines = name->visibleLines(name->width());
            const QFontMetricsF metrics(name->font());
            // Each drawn line must fit the text's width, with one pixel allowed for rounding in
            // the font metrics.
            for (const QString& line : lines)
                EXPECT_LE(metrics.horizontalAdvance(line), name->width() + 1) << line.toStdString();
            // Nothing is lost, whatever breaks.
            EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')), name->text().remove(QLatin1Char(' ')));
            const QRect shown = card.rectOf(name);
            EXPECT_LE(shown.right(), card.rectOf(row).right()) << "inside the card";
            // The identity row's content width is the full line the name can take once it moves
            // under the avatar.
            const int line = row->layout()->contentsRect().width();
            if (name->longestWordWidth() <= line) {
                EXPECT_GE(name->width(), name->longestWordWidth());
                if (n.spaced) { // every word whole, in order, on the lines drawn
                    EXPECT_EQ(lines.join(QLatin1Char(' ')).split(QLatin1Char(' ')),
                              name->text().split(QLatin1Char(' ')));
                }
            } else {
                // A word wider than the line forces the name to take the whole line and break
                // inside that word.
                EXPECT_EQ(name->width(), line) << "a word wider than the line has all of it";
            }
            // At the usual size, spaced names whose words fit must start right of x 48, beside the
            // avatar rather than under it.
            if (size == MurvelUI::MurvelTypeSize::large && n.spaced && name->longestWordWidth() <= line) {
                EXPECT_GT(shown.left(), 48) << "beside the avatar at the usual size";
            }
        }
    }
}

// Twelve email fields in an 88-high viewport. Nine moves in beforeView select f10 before the card
// is measured, and width 0 keeps it unmeasured, so content height and scroll are still 0.
TEST(ContactDetailView, ScrollsTheSelectedBlockToTheCentreOnceMeasured) {
    std::vector<ContactField> fields;
    for (int i = 1; i <= 12; ++i)
        fields.push_back(Contacts::field(("f" + std::to_string(i)).c_str(), FieldKind::email, "work",
                                         ("person" + std::to_string(i) + "@example.com").c_str()));
    // The tenth field selected before the card has been measured: nothing scrolls yet.
    OpenCard card(person(fields), PhonePlan::brazil, 0, 88, [](PanelGraph& graph) {
        for (int i = 1; i < 10; ++i)
            graph.navigation().move(MoveDirection::next);
    });
    ContactDetailView& view = *card.view;
    TestSupport::drainEvents();
    EXPECT_EQ(view.contentHeight(), 0);
    EXPECT_EQ(view.scrollArea()->verticalScrollBar()->value(), 0);

    // Once laid out, the content outgrows the viewport, the scroll area takes the viewport height,
    // and that height is reported through measured. The selected block centres at 88 / 2 = 44.
    card.layOut(panelWidth);
    EXPECT_GT(view.contentHeight(), 88);
    EXPECT_EQ(view.scrollArea()->height(), 88);
    ASSERT_FALSE(card.measured.empty());
    EXPECT_EQ(card.measured.back(), 88) << "the viewport's height goes to the panel";
    const auto centreOf = [&](const char* field) {
        const QWidget* block = view.block(FieldID(field));
        return block->mapTo(view.scrollArea()->viewport(), block->rect().center()).y();
    };
    EXPECT_NEAR(centreOf("f10"), 44, 1);

    // Down back to the second field, centred; the first shows the card from its top, the name
    // whole above it; then down to the tenth again.
    for (int i = 0; i < 8; ++i)
        card.graph.navigation().move(MoveDirection::previous);
    TestSupport::drainEvents();
    EXPECT_NEAR(centreOf("f2"), 44, 1);
    card.graph.navigation().move(MoveDirection::previous);
    TestSupport::drainEvents();
    EXPECT_EQ(view.scrollArea()->verticalScrollBar()->value(), 0);
    for (int i = 0; i < 9; ++i)
        card.graph.navigation().move(MoveDirection::next);
    TestSupport::drainEvents();
    EXPECT_NEAR(centreOf("f10"), 44, 1);

    // A taller viewport follows.
    view.setViewportHeight(200);
    TestSupport::drainEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    view.resize(view.width(), view.heightForWidth(view.width()));
    TestSupport::drainEvents();
    EXPECT_EQ(view.scrollArea()->height(), 200);
    EXPECT_EQ(card.measured.back(), 200);
    EXPECT_NEAR(centreOf("f10"), 100, 1) << "centred again in the taller viewport";
}

// The card's spacing: its texts 12 in from its edges and 24 under the name, as in every card; a
// block's highlight reaches 8 past its texts, never pushing them in.
TEST(ContactDetailView, TheCardKeepsItsSpacingAndTheHighlightReachesPastTheTexts) {
    // Expected numbers: identity row top 12; value text left 12, the card's padding; block left 12
    // - 8 = 4, the highlight's reach; the value sits 8 inside its block, so block top + 8 - name
    // bottom = 24; adjacent blocks 8 apart, giving 8 + 8 + 8 = 24 between texts; and 4 left of the
    // card's right edge.
    OpenCard card(person({Contacts::field("a", FieldKind::email, "work", "ana@example.com"),
                          Contacts::field("b", FieldKind::email, "home", "ana@home.example")}));
    ContactDetailView& view = *card.view;
    // Maps a part's origin into the card's coordinates, so spacing is measured against the card's
    // edges.
    const auto in = [&](const QWidget* part) {
        return QRect(part->mapTo(view.card(), QPoint(0, 0)), part->size());
    };
    const QRect identity = in(view.identityRow());
    const QRect first = in(view.block(FieldID("a")));
    const QRect second = in(view.block(FieldID("b")));
    const QRect value = in(view.valueText(FieldID("a")));
    EXPECT_EQ(identity.top(), 12);
    EXPECT_EQ(value.left(), 12) << "the texts line up with the card's padding";
    EXPECT_EQ(first.left(), value.left() - 8) << "the highlight reaches 8 past the texts";
    EXPECT_EQ(first.top() + 8 - (identity.bottom() + 1), 24) << "24 under the name";
    EXPECT_EQ(second.top() - (first.bottom() + 1), 8) << "24 between the texts of two blocks";
    EXPECT_EQ(view.card()->width() - (first.right() + 1), 4);
}

// A name alone sits level with the avatar's centre; a name with a second line starts at its top.
TEST(ContactDetailView, ANameAloneIsLevelWithTheAvatar) {
    // Integer centre of a rectangle, compared within one pixel.
    const auto centre = [](const QRect& r) { return r.top() + r.height() / 2; };
    for (const bool company : {false, true}) {
        SCOPED_TRACE(company ? "with a company" : "a name alone");
        // A contact built by hand with given and family names; only the organization varies, to
        // give the name a second line or not.
        Contact contact{ContactID("card"),
                        "Ana Lima",
                        "Ana",
                        "Lima",
                        company ? "Acme" : "",
                        "",
                        {Contacts::field("a", FieldKind::email, "work", "ana@example.com")}};
        OpenCard card(contact);
        // The identity row's direct children are taken in order: the avatar first, then the names
        // column.
        const QList<QWidget*> parts =
            card.view->identityRow()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        ASSERT_GE(parts.size(), 2);
        const QRect avatar = card.rectOf(parts[0]);
        const QRect names = card.rectOf(parts[1]);
        EXPECT_EQ(avatar.height(), 48);
        if (company) {
            EXPECT_EQ(names.top(), avatar.top());
        } else {
            EXPECT_NEAR(centre(names), centre(avatar), 1);
        }
    }
}

// A name that wraps onto several lines: the card opens at its top, the header whole, as long as
// the selected first block shows whole under it; a later block is centred.
TEST(ContactDetailView, ALongNameOpensWithItsHeaderWhole) {
    // Six fields and a name long enough to wrap over several lines. The viewport is first 600,
    // then cut to the first block's bottom edge in card coordinates plus 8, so the header and the
    // first block fit and nothing more.
    std::vector<ContactField> fields;
    for (int i = 1; i <= 6; ++i)
        fields.push_back(Contacts::field(("f" + std::to_string(i)).c_str(), FieldKind::email, "work",
                                         ("person" + std::to_string(i) + "@example.com").c_str()));
    const std::string name = "Maria Aparecida dos Santos Oliveira Figueiredo de Albuquerque e Vasconcelos";
    OpenCard card(person(fields, std::nullopt, name), PhonePlan::brazil, panelWidth, 600);
    ContactDetailView& view = *card.view;
    TestSupport::drainEvents();
    ASSERT_GT(view.identityRow()->height(), 60) << "the name wraps";
    // A viewport that holds the header and the first block, and no more.
    const QWidget* first = view.block(FieldID("f1"));
    view.setViewportHeight(first->mapTo(view.card(), QPoint(0, first->height())).y() + 8);
    card.layOut(panelWidth);
    // The card is now taller than the scroll area, yet it stays at scroll 0, so the header shows
    // whole instead of the first block being centred.
    ASSERT_LT(view.scrollArea()->height(), view.card()->height());
    EXPECT_EQ(view.scrollArea()->verticalScrollBar()->value(), 0);

    // Four moves select f5, which must then centre in the viewport like any later block.
    for (int i = 1; i < 5; ++i)
        card.graph.navigation().move(MoveDirection::next);
    TestSupport::drainEvents();
    const QWidget* block = view.block(FieldID("f5"));
    EXPECT_NEAR(block->mapTo(view.scrollArea()->viewport(), block->rect().center()).y(),
                view.scrollArea()->viewport()->height() / 2, 1);
}

// 290 'a' plus "@example.com" is 302 characters, above 300. The other two values carry a
// right-to-left override and a line break. Every value must stay inside its block and the card,
// and no drawn line may exceed the text's width by more than half a pixel.
TEST(ContactDetailView, HostileValuesStayInsideTheirBlocks) {
    const std::string longMail = std::string(290, 'a') + "@example.com";
    ASSERT_GE(longMail.size(), 300u);
    OpenCard card(person({
        Contacts::field("long", FieldKind::email, "work", longMail.c_str()),
        Contacts::field("rtl", FieldKind::phone, "mobile", "\u202E+55 11 91234-5678"),
        Contacts::field("break", FieldKind::phone, "home", "+55 11\n91234-5678"),
    }));
    ContactDetailView& view = *card.view;
    const QRect cardRect = card.rectOf(view.card());
    for (const char* id : {"long", "rtl", "break"}) {
        SelectableText* value = view.valueText(FieldID(id));
        ASSERT_NE(value, nullptr);
        const QRect block = card.rectOf(view.block(FieldID(id)));
        EXPECT_TRUE(block.contains(card.rectOf(value))) << id;
        EXPECT_LE(block.right(), cardRect.right()) << id;
        EXPECT_LE(value->longestLineWidth(), value->width() + 0.5) << id;
    }
    // The long address wraps to more than two lines at its width, and the embedded newline gives
    // exactly two lines even at 300.
    EXPECT_GT(view.valueText(FieldID("long"))->lineCount(view.valueText(FieldID("long"))->width()), 2);
    EXPECT_EQ(view.valueText(FieldID("break"))->lineCount(300), 2);

    // Copy takes the whole value.
    QTest::mouseClick(view.button(FieldID("long"), ContactAction::copy), Qt::LeftButton);
    // The look-up is answered with the contact already shown; Copy must then put the whole
    // 302-character address in the output, not a clipped display form.
    card.graph.awaitLookUp(1).answer.answer(std::optional(*card.graph.navigation().contact()));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !card.graph.output->copies.empty(); }));
    EXPECT_EQ(card.graph.output->copies, std::vector{longMail});
}

// A card's bidi controls are not honoured: each text reads in its own order, and the value that
// is shown is the one selected and copied from the card.
TEST(ContactDetailView, CardTextsShowWithoutTheirBidiControls) {
    // Every text carries bidi controls: override and pop in the name, an embedding in the company,
    // an isolate pair in the title, and overrides in the label and value. The name, label and
    // value must show with them stripped. Company and title join with " · ", each wrapped in a
    // first-strong isolate and pop pair.
    const Contact spoof{
        ContactID("card"),
        "\u202Eevil\u202C Bidi Override",
        "",
        "",
        "\u202BAcme",
        "\u2067Designer\u2069",
        {Contacts::field("rtl", FieldKind::phone, "\u202Emobile", "\u202E+55 11 91234-5678")}};
    OpenCard card(spoof);
    QStringList shown;
    for (const MurvelUI::MurvelText* text : card.view->identityRow()->findChildren<MurvelUI::MurvelText*>())
        shown << text->text();
    for (const MurvelUI::MurvelText* text :
         card.view->block(FieldID("rtl"))->findChildren<MurvelUI::MurvelText*>())
        shown << text->text();
    EXPECT_TRUE(shown.contains("evil Bidi Override")) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8("\u2068Acme\u2069 \u00B7 \u2068Designer\u2069")))
        << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains("mobile")) << shown.join(" | ").toStdString();
    EXPECT_EQ(card.view->valueText(FieldID("rtl"))->text(), "+55 11 91234-5678");
}

// The block widget's pointer is the test of rebuilding: a moved selection keeps the same block.
TEST(ContactDetailView, AReloadThatChangesTheFieldsRebuildsTheBlocksInPlace) {
    OpenCard card(Contacts::ana());
    ContactDetailView& view = *card.view;
    QWidget* before = view.block(FieldID("ana-mobile"));
    // Only a selection change: nothing is rebuilt.
    card.graph.navigation().moveAction(MoveDirection::next);
    EXPECT_EQ(view.block(FieldID("ana-mobile")), before);

    Contact changed = Contacts::ana();
    // Same identity and names, but a single different field replaces Ana's two.
    changed = Contact(changed.id(), changed.formattedName(), changed.givenName(), changed.familyName(),
                      changed.organization(), changed.jobTitle(),
                      {Contacts::field("ana-home", FieldKind::phone, "home", "+55 11 3456-7890")});
    // Showing the changed contact with the current navigation state drops the old block, builds
    // the new one and highlights it as the first block.
    card.graph.navigation().showContact(changed, card.graph.navigation().state());
    EXPECT_EQ(view.contact(), changed);
    EXPECT_EQ(view.block(FieldID("ana-mobile")), nullptr);
    ASSERT_NE(view.block(FieldID("ana-home")), nullptr);
    EXPECT_TRUE(view.isHighlighted(FieldID("ana-home")));
}

} // namespace

namespace {

// A hundred phone fields in a 200-high viewport. Fifty-nine moves in beforeView select f60 before
// layout, as a reload restoring the selection would.
TEST(ContactDetailView, ALongCardIsBuiltInBatchesAndKeepsTheSelectionInView) {
    std::vector<ContactField> fields;
    for (int i = 1; i <= 100; ++i)
        fields.push_back(Contacts::field(("f" + std::to_string(i)).c_str(), FieldKind::phone, "mobile",
                                         ("+55 11 9" + std::to_string(1000 + i) + "-5678").c_str()));
    // A reload restored the selection far down the card.
    OpenCard card(person(fields), PhonePlan::brazil, 0, 200, [](PanelGraph& graph) {
        for (int i = 1; i < 60; ++i)
            graph.navigation().move(MoveDirection::next);
    });
    ContactDetailView& view = *card.view;
    // Before layout only a first batch of blocks exists: more than none, fewer than all.
    EXPECT_LT(view.builtBlockCount(), 100) << "the first batch only";
    EXPECT_GT(view.builtBlockCount(), 0);
    card.layOut(panelWidth);
    // The remaining batches arrive through the event loop. Once complete, f60 must still be
    // selected, its Copy filled, and its block centred at 200 / 2 = 100.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return view.isComplete(); }));
    TestSupport::drainEvents();
    EXPECT_TRUE(view.isHighlighted(FieldID("f60")));
    EXPECT_TRUE(view.button(FieldID("f60"), ContactAction::copy)->isSelected());
    const QWidget* block = view.block(FieldID("f60"));
    EXPECT_NEAR(block->mapTo(view.scrollArea()->viewport(), block->rect().center()).y(), 100, 1);
}

} // namespace

namespace {

// The view is shown and activated, and the test waits for an active window before setting focus.
// Each control must take Tab focus and make the panel's keyboard report a focused control, and
// clearing the focus must reset that report.
TEST(ContactDetailView, ButtonsTakeFocusByTabOnlyAndReportIt) {
    OpenCard card(Contacts::ana(), PhonePlan::brazil, 0);
    ContactDetailView& view = *card.view;
    view.resize(panelWidth, view.heightForWidth(panelWidth));
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QList<QWidget*> controls{view.backButton(), view.editButton()};
    for (ContactButtonBody* button : view.buttons(FieldID("ana-mobile")))
        controls.append(button);
    for (QWidget* control : controls) {
        EXPECT_EQ(control->focusPolicy(), Qt::TabFocus);
        control->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(card.graph.panel->keyboard().anyControlFocused());
        control->clearFocus();
        EXPECT_FALSE(card.graph.panel->keyboard().anyControlFocused());
    }
}

} // namespace

namespace {

// At the largest text size two columns cannot hold "WhatsApp" or "Message": every title keeps its
// ideal width, one button a line; back at the usual size the grid returns.
TEST(ContactDetailView, AtTheLargestTextSizeNoTitleIsCut) {
    // Ana's mobile field has four actions. At this text size they fall to four rows, one per line,
    // with each button at least its size hint's width, so no title is cut.
    OpenCard card(Contacts::ana(), PhonePlan::brazil, 0);
    ContactDetailView& view = *card.view;
    MurvelUI::MurvelEnvironment::of(&view)->setTypeSize(MurvelUI::MurvelTypeSize::accessibility5);
    card.layOut(panelWidth);
    const FieldID mobile("ana-mobile");
    for (const ContactButtonBody* button : view.buttons(mobile))
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    EXPECT_EQ(rowsOf(view, mobile).size(), 4u);

    // Back at the usual size, the same field returns to its two-by-two grid.
    MurvelUI::MurvelEnvironment::of(&view)->setTypeSize(MurvelUI::MurvelTypeSize::large);
    card.layOut(panelWidth);
    EXPECT_EQ(rowsOf(view, mobile),
              (std::vector<std::vector<QString>>{{"Copy", "WhatsApp"}, {"Message", "Call"}}));
}

} // namespace
