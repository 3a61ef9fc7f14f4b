/*
 * Reads motions from JSON and plays them by setting the local transform or the renderer colour of
 * their targets. The codec checks each motion and normalises its axis; after that, update passes
 * the frame time to step, which eases a motion's weight up or down by its bool. The pose is
 * computed from a rest state captured on the motion's first step, not added to the current one, so
 * rounding errors do not build up in the part.
 */
#include "anim/Animator.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "render/MeshRenderer.h"
#include "scene/GameObject.h"
#include "time/Time.h"

namespace engine {

void fieldcodec::Codec<Motion>::read(const nlohmann::json& j, Motion& out, FieldContext& ctx) {
    if (!j.is_object()) throw FieldError("expected a motion {\"kind\": ..., \"target\": ...}, got " + describe(j));
    static const std::pair<const char*, MotionKind> kinds[] = {{"swing", MotionKind::Swing},
                                                               {"bob", MotionKind::Bob},
                                                               {"spin", MotionKind::Spin},
                                                               {"pulse", MotionKind::Pulse},
                                                               {"blink", MotionKind::Blink}};
    bool kindFound = false;
    for (const auto& [key, value] : j.items()) {
        try {
            if (key == "kind") {
                for (const auto& [n, k] : kinds)
                    if (value.is_string() && value.get<std::string>() == n) {
                        out.kind = k;
                        kindFound = true;
                    }
                if (!kindFound) throw FieldError("expected swing, bob, spin, pulse or blink, got " + describe(value));
            } else if (key == "target") {
                Codec<Ref<Transform>>::read(value, out.target, ctx);
            } else if (key == "bool") {
                Codec<std::string>::read(value, out.parameter, ctx);
            } else if (key == "axis") {
                Codec<glm::vec3>::read(value, out.axis, ctx);
            } else if (key == "amount") {
                Codec<float>::read(value, out.amount, ctx);
            } else if (key == "speed") {
                Codec<float>::read(value, out.speed, ctx);
            } else if (key == "phase") {
                Codec<float>::read(value, out.phase, ctx);
            } else if (key == "color") {
                Codec<glm::vec4>::read(value, out.color, ctx);
            } else {
                throw FieldError("unknown key (a motion has kind, target, bool, axis, amount, speed, phase, color)");
            }
        } catch (const FieldError& e) {
            throw FieldError("motion key '" + key + "': " + e.what());
        }
    }
    if (!kindFound) throw FieldError("a motion needs a \"kind\"");
    // Checked after all keys are read, and for kinds that use no axis too. Normalising a zero
    // vector would divide by zero and put NaN into the pose.
    if (glm::length(out.axis) < 1e-6f) throw FieldError("a motion's axis cannot be zero");
    out.axis = glm::normalize(out.axis);
}

void Animator::update() { step(time().deltaTime()); }

void Animator::step(float dt) {
    // The share of a full ease that this step covers: a dt of 0.05 gives 0.25, so four such steps
    // reach full weight. `speed` is left out, so easing takes equally long at any playback rate.
    const float blend = dt / kBlendSeconds;
    for (Motion& m : motions) {
        Transform* t = m.target ? m.target.get() : &transform();
        if (!t) continue;  // the part was destroyed
        MeshRenderer* renderer = m.kind == MotionKind::Blink ? t->gameObject().getComponent<MeshRenderer>() : nullptr;
        if (!m.rested) {
            m.rested = true;
            m.restPosition = t->localPosition();
            m.restRotation = t->localRotation();
            m.restScale = t->localScale();
            if (renderer) m.restColor = renderer->color();
        }
        const bool on = m.parameter.empty() || getBool(m.parameter);
        m.weight = glm::clamp(m.weight + (on ? blend : -blend), 0.0f, 1.0f);
        // Idle needs two steps in a row at weight 0. The step that fades to 0 still runs the
        // switch, which puts a swing, bob or pulse exactly back at rest. As lastWeight starts at
        // -1, a motion that is off also gets one such pass at first.
        const bool idle = m.weight == 0 && m.lastWeight == 0;
        // Must come before lastWeight is overwritten. A motion switched on again in mid-fade keeps
        // its clock, so its wave does not jump.
        if (m.lastWeight <= 0 && m.weight > 0) m.clock = 0;
        m.lastWeight = m.weight;
        if (idle) continue;
        m.clock += dt * speed;
        // At speed 2 and clock 0.125, phase 0 gives sin of a quarter turn, 1, and phase 0.5 gives
        // -1: two legs in opposite swing.
        const float wave = std::sin(glm::two_pi<float>() * (m.speed * m.clock + m.phase));
        switch (m.kind) {
            case MotionKind::Swing:
                t->setLocalRotation(m.restRotation * glm::angleAxis(glm::radians(m.amount * wave * m.weight), m.axis));
                break;
            case MotionKind::Bob: t->setLocalPosition(m.restPosition + m.axis * (m.amount * wave * m.weight)); break;
            case MotionKind::Spin:
                // The angle is accumulated because the weight varies while easing; fmod keeps it
                // small so that float precision lasts.
                m.spinAngle = std::fmod(m.spinAngle + m.amount * m.weight * dt * speed, 360.0f);
                t->setLocalRotation(m.restRotation * glm::angleAxis(glm::radians(m.spinAngle), m.axis));
                break;
            case MotionKind::Pulse: t->setLocalScale(m.restScale * (1.0f + m.amount * wave * m.weight)); break;
            case MotionKind::Blink:
                if (renderer) {
                    const float cycle = m.speed * m.clock + m.phase;
                    // Uses `on` rather than the weight, so the rest colour returns at once when
                    // the bool drops. A cycle of 2.3 leaves 0.3 and is lit; 2.7 leaves 0.7 and is
                    // not.
                    const bool lit = on && cycle - std::floor(cycle) < 0.5f;
                    renderer->setColor(lit ? m.color : m.restColor);
                }
                break;
        }
    }
}

}  // namespace engine
