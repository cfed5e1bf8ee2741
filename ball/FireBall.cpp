/*
 * Counts rings into a meter that Update drains; emptying it ends both the filling and the fire.
 */
#include "ball/FireBall.hpp"

#include <algorithm>

#include "platform/core/Clock.hpp"

void FireBall::OnKillBrick() {
    m_numKills += 1;
    if (m_numKills > m_killsToStart) {
        if (!m_accFire) {
            // While the fire burns, further rings do not refill the meter.
            if (m_fire) return;
            // The ring that starts the filling counts twice.
            m_accFire = true;
            // With the defaults the sixth ring brings the meter to 0.1.
            m_fireFill += m_fillSpeed;
        }
    } else if (!m_accFire) {
        return;
    }
    m_fireFill += m_fillSpeed;
    if (m_fireFill >= 1) {
        m_accFire = false;
        m_fire = true;
    }
    m_fireFill = std::clamp(m_fireFill, 0.0f, 1.0f);
}

void FireBall::Reset() {
    m_accFire = false;
    m_fire = false;
    m_numKills = 0;
    m_fireFill = 0;
}

void FireBall::Update() {
    // An empty meter returns here, so rings counted before the filling starts do not expire.
    if (!(m_fireFill > 0)) return;
    m_fireFill -= platform::Time::deltaTime() * (m_fire ? m_fireSpeed : m_unfillSpeed);
    if (!(m_fireFill > 0)) {
        m_numKills = 0;
        m_accFire = false;
        m_fire = false;
    }
    m_fireFill = std::clamp(m_fireFill, 0.0f, 1.0f);
}
