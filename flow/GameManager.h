#pragma once
// The level scene's screen director: starts the run on the first touch that
// is not on a button, shows the game-over, finish and final screens, restarts
// the level after a crash or the last level, and keeps the play screen's
// label, cargo counter and slider up to date.
#include <vector>

#include "engine.h"
#include "presentation.h"

namespace game {

class PlayerController;

class GameManager : public engine::Component {
public:
    static inline engine::Ref<GameManager> intance;

    engine::Ref<PlayerController> player;
    engine::Ref<engine::GameObject> allBTN;
    engine::Ref<engine::GameObject> Slider;
    engine::Ref<engine::GameObject> soundONBTN;
    engine::Ref<engine::GameObject> soundOFFBTN;
    bool buttonSettingBo = false;
    engine::Ref<engine::GameObject> HomeUI;
    engine::Ref<engine::GameObject> gameOverUI;
    engine::Ref<engine::GameObject> finishUI;
    engine::Ref<engine::GameObject> finalUI;
    engine::Ref<engine::GameObject> GetPower2000;
    engine::Ref<engine::GameObject> TotalTxt;
    engine::Ref<engine::GameObject> LevelTxt;
    engine::Ref<engine::GameObject> ScoreTxt;
    engine::Ref<engine::GameObject> Multiply3xTxt;
    engine::Ref<engine::GameObject> LvlTxt;
    engine::Ref<engine::GameObject> backSong;
    engine::Ref<engine::GameObject> CountUI;

    // Scene values that no behaviour reads; kept so level files may carry them.
    // (The finish screen's count-down and the spawner hold their own Get300.)
    engine::Ref<engine::GameObject> Get300;
    engine::Ref<engine::Animator> CharacterAnim;
    engine::Ref<engine::GameObject> FinishCharacter;
    engine::Ref<engine::GameObject> levelSlider;
    engine::Ref<engine::GameObject> settingBTN;
    bool soundOnOffBo = false;
    engine::Ref<engine::GameObject> rewardUI;
    engine::Ref<engine::Animator> panelIMGAnim;
    engine::Ref<engine::GameObject> OrTxt;
    engine::Ref<engine::GameObject> ProfitTxt;
    engine::Ref<engine::Animator> animStar;
    engine::Ref<engine::ParticleSystem> confeti;
    engine::Ref<engine::ParticleSystem> confeti2;
    std::vector<engine::Ref<engine::GameObject>> Zombies, Vampires, Werewolfs, Aliens, Vaccines, FinishMen;
    engine::Ref<engine::GameObject> ZombieHead, VampireHead, WerewolfHead, AlienHead;
    engine::Ref<engine::GameObject> ZombieHeadBig, VampireHeadBig, WerewolfHeadBig, AlienHeadBig;
    engine::Ref<engine::GameObject> Vaccine00, VaccineGroup01, VaccineGroup02, VaccineGroup03, VaccineGroup04, VaccineGroup05;
    engine::Ref<engine::GameObject> VaccineCount, Count, VaccineFinish;
    engine::Ref<engine::GameObject> cyanRed, cyanGreen, cyanGreen2, FinishArea, Platforms, BigViruses, VaccinesFinish;
    // Materials are renderer colours in this engine.
    engine::Color seek{1}, healthy{1};
    engine::Color SkyBoxAlpha{1}, SkyBoxBeta{1}, SkyBoxDelta{1}, SkyBoxMU{1};
    engine::Color SkyBoxAlpha2{1}, SkyBoxBeta2{1}, SkyBoxDelta2{1}, SkyBoxMU2{1};
    engine::Color VirusAlpha{1}, VirusBeta{1}, VirusDelta{1}, VirusMU{1};

    void awake() override;
    void start() override;
    void update() override;

    // Shows `fillAmount` (0 … 1) on the level slider.
    void LevelSliderFill(float fillAmount);
    // Opens or closes the settings buttons.
    void settingShow();
    // "Power" += 35.
    void addPower();

    static void fields(engine::FieldList<GameManager>& f);
    // Answers the truck's requests (core/RunLinks.h) through the current manager.
    static void installRunLinks();

private:
    // True when the first touch is over interface that is not marked IgnoreGameUI.
    bool ignoreUI();
    bool touchBegan();
    void restartLevel();
    static engine::Text* textOn(const engine::Ref<engine::GameObject>& holder);
    engine::Sequence waitGameOverUI();
    engine::Sequence waitFinishUI();
};

}  // namespace game
