/*
 * Polls the player's state once a frame and turns it into screens: a touch moves Prepare to
 * Playing, and Died, Finish and Final each bring up their own interface, the first two after a
 * delay run as a sequence. Labels and slider mostly show values read from the store by key, so
 * they follow whatever was last saved there. A touch in Died or Final goes through restartLevel,
 * which puts the state back to Prepare and asks the level spawner for the current level. The hooks
 * set in installRunLinks reach the manager through the static intance.
 */
#include "GameManager.h"

#include <string>

#include "core/PlayerController.h"
#include "core/ProgressKeys.h"
#include "core/RunLinks.h"
#include "core/SoundManager.h"
#include "driving/CameraSwitcher.h"
#include "levels/LevelSpawner.h"
#include "sdk/Analytics.h"

namespace game {

using State = PlayerController::PlayerState;

namespace {
constexpr float kGameOverDelay = 3.5f;
constexpr float kFinishDelay = 1.5f;
// Three steps from empty give 35, 70 and 105; update then cuts the last one back to kPowerFull.
constexpr float kPowerStep = 35;
constexpr float kPowerFull = 100;
}  // namespace

void GameManager::fields(engine::FieldList<GameManager>& f) {
    using G = GameManager;
    f("player", &G::player)("allBTN", &G::allBTN)("Slider", &G::Slider)("soundONBTN", &G::soundONBTN)(
        "soundOFFBTN", &G::soundOFFBTN)("buttonSettingBo", &G::buttonSettingBo)("HomeUI", &G::HomeUI)(
        "gameOverUI", &G::gameOverUI)("finishUI", &G::finishUI)("finalUI", &G::finalUI)("GetPower2000", &G::GetPower2000)(
        "Get300", &G::Get300)("TotalTxt", &G::TotalTxt)("LevelTxt", &G::LevelTxt)("ScoreTxt", &G::ScoreTxt)(
        "Multiply3xTxt", &G::Multiply3xTxt)("LvlTxt", &G::LvlTxt)("backSong", &G::backSong)("CountUI", &G::CountUI);
    f("CharacterAnim", &G::CharacterAnim)("FinishCharacter", &G::FinishCharacter)("levelSlider", &G::levelSlider)(
        "settingBTN", &G::settingBTN)("soundOnOffBo", &G::soundOnOffBo)("rewardUI", &G::rewardUI)(
        "panelIMGAnim", &G::panelIMGAnim)("OrTxt", &G::OrTxt)("ProfitTxt", &G::ProfitTxt)("animStar", &G::animStar)(
        "confeti", &G::confeti)("confeti2", &G::confeti2)("Zombies", &G::Zombies)("Vampires", &G::Vampires)(
        "Werewolfs", &G::Werewolfs)("Aliens", &G::Aliens)("Vaccines", &G::Vaccines)("FinishMen", &G::FinishMen)(
        "ZombieHead", &G::ZombieHead)("VampireHead", &G::VampireHead)("WerewolfHead", &G::WerewolfHead)(
        "AlienHead", &G::AlienHead)("ZombieHeadBig", &G::ZombieHeadBig)("VampireHeadBig", &G::VampireHeadBig)(
        "WerewolfHeadBig", &G::WerewolfHeadBig)("AlienHeadBig", &G::AlienHeadBig)("Vaccine00", &G::Vaccine00)(
        "VaccineGroup01", &G::VaccineGroup01)("VaccineGroup02", &G::VaccineGroup02)("VaccineGroup03", &G::VaccineGroup03)(
        "VaccineGroup04", &G::VaccineGroup04)("VaccineGroup05", &G::VaccineGroup05)("VaccineCount", &G::VaccineCount)(
        "Count", &G::Count)("VaccineFinish", &G::VaccineFinish)("cyanRed", &G::cyanRed)("cyanGreen", &G::cyanGreen)(
        "cyanGreen2", &G::cyanGreen2)("FinishArea", &G::FinishArea)("Platforms", &G::Platforms)("BigViruses", &G::BigViruses)(
        "VaccinesFinish", &G::VaccinesFinish)("seek", &G::seek)("healthy", &G::healthy)("SkyBoxAlpha", &G::SkyBoxAlpha)(
        "SkyBoxBeta", &G::SkyBoxBeta)("SkyBoxDelta", &G::SkyBoxDelta)("SkyBoxMU", &G::SkyBoxMU)(
        "SkyBoxAlpha2", &G::SkyBoxAlpha2)("SkyBoxBeta2", &G::SkyBoxBeta2)("SkyBoxDelta2", &G::SkyBoxDelta2)(
        "SkyBoxMU2", &G::SkyBoxMU2)("VirusAlpha", &G::VirusAlpha)("VirusBeta", &G::VirusBeta)("VirusDelta", &G::VirusDelta)(
        "VirusMU", &G::VirusMU);
    f.action("settingShow", &G::settingShow).action("addPower", &G::addPower);
}

// Both hooks look up intance when they are called, not when they are installed, so they can be set
// before a manager exists and follow whichever one is current. False tells the caller that the
// request was not taken.
void GameManager::installRunLinks() {
    RunLinks::playMusic = [](bool on) {
        if (!intance || !intance->backSong) return false;
        intance->backSong->setActive(on);
        return true;
    };
    RunLinks::showLevelFill = [](float fill) {
        if (!intance) return false;
        intance->LevelSliderFill(fill);
        return true;
    };
}

void GameManager::awake() {
    // A second manager still brings up the SDK and the switch before its object goes.
    engine::makeSingleton(*this, intance);
    engine::analytics().initialize();
    // Keeps the stored count at 1 or more, since update writes the cargo counter only while it is
    // above zero.
    if (store().getInt(keys::VaccineCount) <= 0) store().setInt(keys::VaccineCount, 1);
}

void GameManager::start() {
    player = scene().findObjectOfType<PlayerController>();
    // Each click toggles the sound; the two buttons do the same.
    for (const auto& holder : {soundONBTN, soundOFFBTN}) {
        // A missing holder or Button ends start here, which leaves the level label as the scene
        // has it.
        if (!holder) return;
        auto* button = holder->getComponent<engine::Button>();
        if (!button) return;
        // The lambda captures nothing and finds the sound manager at click time, so a click while
        // there is none does nothing.
        button->onClick.addListener([] {
            if (SoundManager::instance) SoundManager::instance->SoundOnOff();
        });
    }
    auto* label = textOn(LvlTxt);
    if (!label) return;
    label->setText(std::to_string(store().getInt(keys::Level)));
}

// The blocks run in order on the live state, so a change made by one is seen by those below it. A
// missing reference returns from the whole pass, and the blocks under it are skipped for that
// frame.
void GameManager::update() {
    if (!player) return;
    if (store().getInt(keys::VaccineCount) > 0) {
        auto* counter = textOn(CountUI);
        if (!counter) return;
        counter->setText(std::to_string(player->cargoCount));
    }
    LevelSliderFill(store().getFloat(keys::Power) / kPowerFull);
    // Only a value above 100 enters: 70 plus a step of 35 is 105, which is stored back as 100 and
    // hides GetPower2000. Landing on exactly 100 does neither.
    if (store().getFloat(keys::Power) > kPowerFull) {
        store().setFloat(keys::Power, kPowerFull);
        if (!GetPower2000) return;
        GetPower2000->setActive(false);
    }
    // ignoreUI keeps a tap on a button from starting the run. It comes after touchBegan so that
    // the interface is tested only when a touch has just begun.
    if (touchBegan() && !ignoreUI() && player->playerstate == State::Prepare) {
        player->playerstate = State::Playing;
        if (!HomeUI) return;
        HomeUI->setActive(false);
    }
    if (player->playerstate == State::Died) {
        if (!CameraSwitcher::intance) return;
        CameraSwitcher::intance->SwitchPriority(true);
        startSequence(waitGameOverUI());
        // The Prepare test above has already run this frame, so the tap that restarts the level
        // does not also start the new run.
        if (touchBegan()) restartLevel();
    }
    if (player->playerstate == State::Finish) {
        if (!CameraSwitcher::intance) return;
        CameraSwitcher::intance->SwitchPriority(true);
        startSequence(waitFinishUI());
    }
    if (player->playerstate == State::Final) {
        if (!finalUI) return;
        finalUI->setActive(true);
        if (touchBegan()) restartLevel();
    }
}

bool GameManager::touchBegan() { return input().touchCount() > 0 && input().getTouch(0).phase == engine::TouchPhase::Began; }

// Uses player unchecked: update, the only caller, has tested it. The state is set before the
// spawner is looked up, so the game returns to Prepare even in a scene without one.
void GameManager::restartLevel() {
    player->playerstate = State::Prepare;
    auto* spawner = scene().findObjectOfType<LevelSpawner>();
    if (!spawner) return;
    spawner->CurrentLevel();
}

// Looks at the first finger only, as touchBegan does. With no touch the count test fails first, so
// getTouch is not called.
bool GameManager::ignoreUI() {
    return input().touchCount() > 0 && engine::isOverGameUI(scene(), input().getTouch(0).position);
}

void GameManager::LevelSliderFill(float fillAmount) {
    if (!Slider) return;
    if (auto* slider = Slider->getComponent<engine::Slider>()) slider->setValue(fillAmount);
}

void GameManager::settingShow() {
    buttonSettingBo = !buttonSettingBo;
    if (allBTN) allBTN->setActive(buttonSettingBo);
}

void GameManager::addPower() { store().setFloat(keys::Power, store().getFloat(keys::Power) + kPowerStep); }

// Gives null for an empty holder as well as for one without a Text, so callers need a single test.
engine::Text* GameManager::textOn(const engine::Ref<engine::GameObject>& holder) {
    return holder ? holder->getComponent<engine::Text>() : nullptr;
}

engine::Sequence GameManager::waitGameOverUI() {
    co_await engine::seconds(kGameOverDelay);
    if (gameOverUI) gameOverUI->setActive(true);
}

// One of these ends on every frame once the first 1.5 s are over, so the texts
// follow the keys while the coin count-down moves the earnings.
engine::Sequence GameManager::waitFinishUI() {
    co_await engine::seconds(kFinishDelay);
    if (!finishUI) co_return;
    finishUI->setActive(true);
    // The strings are built after the wait, so they hold the keys' values at this moment and not
    // those from when the finish began.
    const std::pair<engine::Ref<engine::GameObject>, std::string> texts[] = {
        {TotalTxt, std::to_string(store().getInt(keys::TotalScore))},
        {ScoreTxt, std::to_string(store().getInt(keys::FinishScore))},
        {LevelTxt, fmt::format("Level {}", store().getInt(keys::Level))},
        {Multiply3xTxt, std::to_string(store().getInt(keys::FinishScore3X))},
    };
    for (const auto& [holder, text] : texts) {
        auto* t = textOn(holder);
        if (!t) co_return;
        t->setText(text);
    }
}

}  // namespace game
