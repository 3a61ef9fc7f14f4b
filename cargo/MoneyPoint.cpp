/*
 * Drains a stored price in steps of 100 against the player's money and replaces the point with
 * another object once nothing is left. Entering the trigger starts a wait that sets isfull; update
 * then needs both that flag and a player collider inside the sphere around waitPoint to run the
 * payment clock. The remaining price lives in the progress store under ObjName, and the label, the
 * fill and the opening all read it from there.
 */
#include "MoneyPoint.h"

#include <algorithm>
#include <cmath>

#include "core/PlayerController.h"
#include "core/ProgressKeys.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "core/Tags.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "render/MeshRenderer.h"

namespace game {

namespace {
constexpr float kPayPeriod = 0.05f;
constexpr int kPayStep = 100;
constexpr float kSettleSeconds = 0.7f;
constexpr float kOpenVolume = 0.2f;
constexpr float kBurstSeconds = 3;  // the burst outlives the point by this long

// Points that only show their price and never take money.
bool takesNoMoney(std::string_view name) { return name == "Level1" || name == "Level2"; }
}  // namespace

std::optional<std::string> moneyPointNameError(std::string_view name) {
    if (name.empty()) return "a money point needs a name for its price key";
    if (isProgressKey(name))
        return fmt::format("'{}' is one of the game's progress keys; a money point needs a key of its own", name);
    return std::nullopt;
}

void MoneyPoint::fields(engine::FieldList<MoneyPoint>& f) {
    using M = MoneyPoint;
    f("MoneyCountObj", &M::MoneyCountObj)("OpenObj", &M::OpenObj)("CloseObj", &M::CloseObj)("ObjName", &M::ObjName)(
        "MoneyObj", &M::MoneyObj)("whatIsPlayer", &M::whatIsPlayer)("MoneyCount", &M::MoneyCount)("waitPoint", &M::waitPoint)(
        "waitPointRadius", &M::waitPointRadius)("PValue", &M::PValue)("isfull", &M::isfull)("fill", &M::fill)(
        "paidBurst", &M::paidBurst);
}

void MoneyPoint::validate() const {
    if (auto why = moneyPointNameError(ObjName)) throw engine::FieldError("ObjName", *why);
}

void MoneyPoint::start() {
    player = scene().findObjectOfType<PlayerController>();
    // Whatever is still owed now becomes the fill's whole, so a price partly paid before this
    // start shows an empty fill again.
    startPrice_ = store().getInt(ObjName);
    showPrice();
    showPaidShare();
    if (store().getInt(ObjName) == 0) open();
}

void MoneyPoint::showPrice() {
    if (!MoneyCountObj) return;
    if (auto* label = MoneyCountObj->getComponentInChildren<engine::TextLabel3D>())
        label->setText(fmt::format("${}", store().getInt(ObjName)));
}

void MoneyPoint::showPaidShare() {
    if (!fill) return;
    const int left = store().getInt(ObjName);
    // With a start price of 500 and 400 left the share is 0.2; a start price of 0 counts as fully
    // paid, which also avoids dividing by zero.
    const float share = startPrice_ > 0 ? std::clamp(1.0f - static_cast<float>(left) / static_cast<float>(startPrice_), 0.0f, 1.0f) : 1.0f;
    // A fill of nothing is hidden rather than drawn flat.
    fill->gameObject().setActive(share > 0);
    const glm::vec3 s = fill->localScale();
    fill->setLocalScale({share, s.y, share});
}

// The burst leaves the point before it goes, plays where it stands and is cleared after.
void MoneyPoint::burst() {
    if (!paidBurst) return;
    engine::GameObject& b = paidBurst->gameObject();
    // Detached first, because open() destroys the point and its children would go with it.
    b.transform().setParent(nullptr);
    b.setActive(true);
    paidBurst->play();
    scene().destroy(b, kBurstSeconds);
}

void MoneyPoint::open() {
    scene().destroy(gameObject());
    if (OpenObj) OpenObj->setActive(true);
}

void MoneyPoint::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag(tags::Player)) startSequence(waitPlayer());
}

void MoneyPoint::onTriggerExit(engine::Collider& other) {
    if (other.gameObject().compareTag(tags::Player)) isfull = false;
}

engine::Sequence MoneyPoint::waitPlayer() {
    co_await engine::seconds(kSettleSeconds);
    isfull = true;
}

void MoneyPoint::update() {
    if (!waitPoint || moneyPointNameError(ObjName)) return;
    engine::physics(*this).overlapSphere(waitPoint->position(), waitPointRadius, inSphere_, whatIsPlayer);
    for (size_t i = 0; i < inSphere_.size(); ++i) {
        if (!inSphere_[i]->gameObject().compareTag(tags::Player)) continue;
        // Nothing is owed once the price is paid off (or overpaid): without
        // this a point past 0 would keep draining the money.
        if (store().getInt(keys::Money) < 1 || !isfull || store().getInt(ObjName) <= 0) continue;
        spdlog::debug("Girdi");
        elapsed += time().deltaTime();
        if (elapsed >= kPayPeriod) {
            // Keeps the remainder for the next step: 0.07 s pays once and leaves 0.02 s. A long
            // frame still pays a single step per pass.
            elapsed = std::fmod(elapsed, kPayPeriod);
            OutputTime();
        }
    }
}

void MoneyPoint::OutputTime() {
    if (!takesNoMoney(ObjName)) {
        // Checked before the price is lowered, so the price never drops without the matching
        // charge to the money.
        if (!ScoreManager::intance) return;
        store().setInt(ObjName, store().getInt(ObjName) - kPayStep);
        ScoreManager::intance->decreaseMoney(kPayStep);
    }
    showPrice();
    showPaidShare();
    // Level1 and Level2 leave here too, since update only calls this with a price above 0 and
    // theirs is not lowered. Store1 stays in place when its price reaches 0 and opens through
    // start() the next time it is created.
    if (store().getInt(ObjName) != 0 || ObjName == "Store1") return;
    burst();
    open();
    playSound(&SoundManager::audio7, kOpenVolume);
}

}  // namespace game
