#pragma once

// The settings of one level's road.
struct RoadSettings {
    int length = 40;
    int startEmpty = 5;
    int fillMain = 10;
    int sectorFill = 50;
    int sectorLenMin = 6;
    int sectorLenMax = 20;
    int sectorLenRandom = 5;
};
