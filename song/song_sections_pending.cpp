// Stand-ins for the sections of the three sets until their choreography files arrive: each does nothing, so the
// master sequence runs its marks over a still stage. This file goes away when those files are added.
#include "song/lagu2velora.hpp"

void Lagu2Velora::frameIntro() {}
void Lagu2Velora::frame1() {}
void Lagu2Velora::frame1_add() {}
void Lagu2Velora::AnimasiBurungframeIntro(eng::Node& /*node*/) {}
void Lagu2Velora::AnimasiBungklonChange() {}

void Lagu2Velora::startScene2AmbientLoops() {}
void Lagu2Velora::frame2() {}
void Lagu2Velora::frame2_add() {}
void Lagu2Velora::AnimasiTuviTerbang() {}

void Lagu2Velora::frame3() {}
void Lagu2Velora::frameTengah() {}
void Lagu2Velora::frame3_add() {}
void Lagu2Velora::frameEnd() {}
void Lagu2Velora::AnimasiTuviTerbang2() {}
void Lagu2Velora::AnimasiTuviTerbang3() {}
void Lagu2Velora::AnimasiTuviNaik(eng::Node& /*node*/) {}
void Lagu2Velora::AnimasiTuviNaik2(eng::Node& /*node*/) {}
void Lagu2Velora::AnimasiTuviNaik3(eng::Node& /*node*/) {}
void Lagu2Velora::AnimasiGlowPlanet(eng::Node& /*node*/) {}
