// huruf-layouts: prints the screens' layouts as JSON for the programs that
// drive the game from outside (the real-window tests, the benchmark, the
// screenshots), so that none of them writes a control's box, a pick table or
// the fall's arithmetic out again. The fall is not worked out here either:
// each drill is opened on Qt's offscreen platform and its own handlers are
// ticked through its first turns.
//
//   huruf-layouts    (no arguments; JSON on standard output)
#include "activities.h"
#include "activityscreen.h"
#include "drillscreen.h"
#include "formruntime.h"
#include "frmg15.h"
#include "frmgameaaaa.h"
#include "frmgameb.h"
#include "label.h"
#include "screens.h"
#include "timer.h"
#include "twips.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

QString utf(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

QJsonValue nullable(const char *s)
{
    return s ? QJsonValue(utf(s)) : QJsonValue();
}

const char *kindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Button: return "button";
    case ControlKind::Label: return "label";
    case ControlKind::TextField: return "field";
    case ControlKind::Picture: return "picture";
    case ControlKind::Frame: return "frame";
    case ControlKind::Timer: return "timer";
    }
    return "?";
}

QJsonObject control(const ControlRow &r)
{
    QJsonObject c{
        {"name", utf(r.name)},
        {"index", r.index == NotArray ? QJsonValue() : QJsonValue(r.index)},
        {"kind", kindName(r.kind)},
        {"caption", nullable(r.caption)},
        {"role", nullable(r.role)},
        {"hidden", bool(r.flags & flag::Hidden)},
        {"disabled", bool(r.flags & flag::Disabled)},
    };
    if (r.kind == ControlKind::Timer)
        c["interval"] = r.interval;
    else
        c["box"] = QJsonArray{r.twipsLeft, r.twipsTop, r.twipsWidth, r.twipsHeight};
    if (r.tabIndex != NoTab)
        c["tab"] = r.tabIndex;
    if (r.flags & flag::Cancel)
        c["cancel"] = true;
    return c;
}

QJsonObject ref(const ControlRef &r)
{
    return {{"name", utf(r.name)}, {"index", r.index == NotArray ? QJsonValue() : QJsonValue(r.index)}};
}

QJsonObject screen(const WindowRow &form, std::span<const ControlRow> layout)
{
    QJsonArray controls;
    for (const ControlRow &r : layout)
        controls.append(control(r));
    return {
        {"name", utf(form.name)},
        {"title", utf(form.title)},
        {"twipsClient", QJsonArray{form.twipsClientWidth, form.twipsClientHeight}},
        // The client area at scale 1, converted as the game converts it.
        {"client", QJsonArray{twipsToPixels(form.twipsClientWidth), twipsToPixels(form.twipsClientHeight)}},
        {"controls", controls},
    };
}

// What the profile names by role, and the pick table.
QJsonObject profile(const DrillProfile &p)
{
    QJsonArray speeds;
    for (const SpeedPreset &s : p.speeds)
        speeds.append(QJsonObject{{"button", ref(s.button)},
                                  {"fallInterval", s.fallInterval},
                                  {"advanceInterval", s.advanceInterval}});
    QJsonArray picks;
    for (int k : p.pickTable)
        picks.append(k);
    return {
        {"target", ref(p.target)},
        {"choices", utf(p.choices)},
        {"choiceCount", ChoiceCount},
        {"selectors", utf(p.selectors)},
        {"firstSelector", p.firstSelector},
        {"lastSelector", p.lastSelector},
        {"allLetters", ref(p.allLetters)},
        {"start", ref(p.start)},
        {"back", ref(p.back)},
        {"exit", ref(p.exit)},
        {"fallTimer", ref(p.fallTimer)},
        {"fallCounter", ref(p.fallCounter)},
        {"advanceTimer", ref(p.advanceTimer)},
        {"advanceCounter", ref(p.advanceCounter)},
        {"rightCounter", ref(p.rightCounter)},
        {"triesCounter", ref(p.triesCounter)},
        {"pieces", utf(p.pieces)},
        {"pieceCount", StarBoard::PieceCount},
        {"speeds", speeds},
        {"pickTable", picks},
        {"pickOutside", PickOutside},
    };
}

// The fall as the drill's own handlers make it, from the moment the drill is
// opened: the target's steps, and the tick on which each of its first turns
// begins with the choice it takes.
QJsonObject fall(DrillScreen *d, int turns)
{
    QJsonObject out{{"top", d->target()->twipsTop()}, {"bottomLine", BottomLine}};
    QJsonArray begun;
    QJsonArray tops;
    for (int tick = 1; begun.size() < turns; ++tick) {
        if (tick > 100 * turns)
            qFatal("huruf-layouts: %s began no new turn in %d ticks", qPrintable(d->name()), tick);
        d->fallTimer()->tick();
        tops.append(d->target()->twipsTop());
        if (d->target()->twipsTop() != 0.0f)
            continue;
        int choice = -1;
        for (int k = 0; k < ChoiceCount; ++k)
            if (d->choice(k)->caption() == d->target()->caption())
                choice = k;
        begun.append(QJsonObject{{"tick", tick}, {"choice", choice}});
    }
    out["step"] = tops[1].toDouble() - tops[0].toDouble();
    out["tops"] = tops;
    out["turns"] = begun;
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FormRuntime runtime;
    registerScreens(runtime);

    QJsonObject screens;
    screens[frmgameAAAA::Name] = screen(frmgameAAAA::windowRow(), frmgameAAAA::layout());
    const struct
    {
        const char *name;
        const WindowRow &form;
        std::span<const ControlRow> layout;
        const DrillProfile &profile;
    } drills[] = {
        {frmgameB::Name, frmgameB::windowRow(), frmgameB::layout(), frmgameB::drillProfile()},
        {frmg15::Name, frmg15::windowRow(), frmg15::layout(), frmg15::drillProfile()},
    };
    for (const auto &d : drills) {
        QJsonObject s = screen(d.form, d.layout);
        QJsonObject drill = profile(d.profile);
        auto *opened = static_cast<DrillScreen *>(runtime.ShowScreen(QString::fromLatin1(d.name)));
        // Two rounds of the pick table.
        drill["fall"] = fall(opened, 2 * int(d.profile.pickTable.size()));
        s["drill"] = drill;
        screens[d.name] = s;
    }
    // The activities apart, so that a reader of the menu and the drills
    // meets only those: each with its fall as it goes when nothing waits,
    // and the menu's rows for them when all three are shown.
    ActivitySettings shown;
    shown.listenLetter = shown.listenMark = shown.letterForms = true;
    shown.waitForMe = ActivitySettings::Wait::Never;
    FormRuntime activityRuntime;
    const std::vector<MenuEntry> entries = registerActivities(activityRuntime, shown);
    QJsonObject activities;
    for (const auto kind : {ActivityScreen::Kind::ListenLetter, ActivityScreen::Kind::ListenMark,
                            ActivityScreen::Kind::LetterForms}) {
        const DrillProfile p = ActivityScreen::profile(kind, shown);
        QJsonObject s = screen(ActivityScreen::windowRow(kind), ActivityScreen::layout(kind));
        QJsonObject drill = profile(p);
        auto *opened = static_cast<DrillScreen *>(
            activityRuntime.ShowScreen(QString::fromLatin1(ActivityScreen::name(kind))));
        drill["fall"] = fall(opened, 2 * int(p.pickTable.size()));
        s["drill"] = drill;
        activities[ActivityScreen::name(kind)] = s;
    }
    QJsonArray menuRows;
    for (const ControlRow &r : frmgameAAAA::layout(entries))
        menuRows.append(control(r));

    const QJsonObject all{
        {"activities", activities},
        {"activityMenu", menuRows},
        {"twipsPerPixel", TwipsPerPixel},
        {"start", frmgameAAAA::Name},
        {"captions", QJsonObject{{"start", utf(captions::Start)},
                                 {"stop", utf(captions::Stop)},
                                 {"resume", utf(captions::Resume)}}},
        {"screens", screens},
    };
    const QByteArray json = QJsonDocument(all).toJson(QJsonDocument::Indented);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    return 0;
}
