/*
 * Gives both notifications empty bodies, so an observer overrides only what it needs.
 */
#include "player_core/Sources/flow_control/flow_control_observer.h"

FlowControlObserver::~FlowControlObserver() = default;

void FlowControlObserver::OnStatusQueued(const std::string& /*type*/, int /*count*/, unsigned int /*tick*/) {}

void FlowControlObserver::OnVampIndication(bool /*on*/) {}
