#pragma once
// The publisher's start-up object: created after the first scene loads,
// kept across every scene load, it brings up the ad-mediation SDK (key, then
// initialise) and the social-network SDK (initialise, then an app activation,
// again at every return from the background). Both SDKs are optional
// modules beside the game; a missing one only shows in the log.
#include <memory>

#include "engine.h"

namespace engine {
class SharedModule;
}

namespace game {

class Quorvelle : public engine::Component {
public:
    static inline engine::Ref<Quorvelle> _instance;

    bool _alsoInitializeSocialSdk = true;

    // Run once after the first scene has loaded: makes the start-up object unless the scene has one.
    static void InitializeOnLoad(engine::Scene& scene);

    Quorvelle();
    ~Quorvelle() override;

    void awake() override;
    void start() override;

    bool isSocialInitialized();
    void InitSocialSdk();
    void OnSocialInitialized();
    void OnPause(bool pauseStatus);

    static void fields(engine::FieldList<Quorvelle>& f) { f("_alsoInitializeSocialSdk", &Quorvelle::_alsoInitializeSocialSdk); }

private:
    void startAdSdk();
    void startSocialSdk();

    std::unique_ptr<engine::SharedModule> _adModule;  // kept loaded while the SDK runs
    std::unique_ptr<engine::SharedModule> _socialModule;
    bool _socialMainType = false;  // the module answered the version the game speaks
    bool _isSocialInitialized = false;
};

}  // namespace game
