#include "MoneyPoint.h"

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
        "waitPointRadius", &M::waitPointRadius)("PValue", &M::PValue)("isfull", &M::isfull);
}

void MoneyPoint::validate() const {
    if (auto why = moneyPointNameError(ObjName)) throw engine::FieldError("ObjName", *why);
}

void MoneyPoint::start() {
    player = scene().findObjectOfType<PlayerController>();
    showPrice();
    if (store().getInt(ObjName) == 0) open();
}

void MoneyPoint::showPrice() {
    if (!MoneyCountObj) return;
    if (auto* label = MoneyCountObj->getComponentInChildren<engine::TextLabel3D>())
        label->setText(fmt::format("${}", store().getInt(ObjName)));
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
            elapsed = std::fmod(elapsed, kPayPeriod);
            OutputTime();
        }
    }
}

void MoneyPoint::OutputTime() {
    if (!takesNoMoney(ObjName)) {
        if (!ScoreManager::intance) return;
        store().setInt(ObjName, store().getInt(ObjName) - kPayStep);
        ScoreManager::intance->decreaseMoney(kPayStep);
    }
    showPrice();
    if (store().getInt(ObjName) != 0 || ObjName == "Store1") return;
    open();
    playSound(&SoundManager::audio7, kOpenVolume);
}

}  // namespace game
