/*
 * Generates a level's tunnel as a chain of straight sections, turns it into vertex rows and an
 * Inventor scene graph, and then tracks the ship through it. The constructor runs the steps in a
 * fixed order, because vertices, mines and rings are derived from the sections and the graph takes
 * up all of them. In flight, currentSection and passedLength are the shared state: updateShip and
 * moveSafely advance them as the motion crosses a section's end plane, and setSectionSwitches then
 * moves the range of visible sections along. The visible flag decides which mines and rings get
 * updates, as well as what is drawn.
 */
#include "game/Tunnel.h"

#include "game/Mine.h"
#include "game/Motion.h"
#include "game/Panel.h"
#include "game/Ring.h"
#include "game/Scene.h"
#include "game/Setup.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoPointSet.h>
#include <Inventor/nodes/SoQuadMesh.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTextureCoordinate2.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const SbVec3f intoTunnel(0, 0, -1);

SbVec3f direction(const TunnelSection &s) {
    SbVec3f a = s.end - s.start;
    a.normalize();
    return a;
}

// Gives null both for a name that is not found and for a node of another type, so buildGraph can
// skip that step instead of making a bad cast.
template <typename T> T *named(const char *name) {
    SoNode *node = Scene::find(name);
    return node && node->isOfType(T::getClassTypeId()) ? static_cast<T *>(node) : nullptr;
}

} // namespace

// Higher levels allow shorter sections and sharper bends. Level 1 gives 100 for both length limits
// and bends of up to 1 degree. From level 4 the minimum stays at 30, as 100 / 4 = 25 is below it,
// and from level 45 the bend limit stays at 45 degrees.
Tunnel::Tunnel(int level) {
    minSectionLength = float(100.0 / level);
    if (minSectionLength < 30)
        minSectionLength = 30;
    maxSectionLength = 100;
    if (maxSectionLength < minSectionLength)
        maxSectionLength = minSectionLength;
    maxBendAngle = float(level * M_PI / 180);
    if (maxBendAngle > float(M_PI / 4))
        maxBendAngle = float(M_PI / 4);
    computeSections();
    computeVertices();
    addMines(level);
    addRings(level);
    buildGraph();
    // setSectionSwitches reads currentSection and the switches made by buildGraph, so it has to
    // come last.
    currentSection = 0;
    passedLength = 0;
    setSectionSwitches();
}

Tunnel::~Tunnel() {
    // The sections hold their mines and rings as raw pointers owned by the tunnel; a section
    // without mines has a null array, which delete[] accepts. The unref below balances the ref
    // taken in buildGraph.
    for (TunnelSection &s : sections) {
        for (int m = 0; m < s.numMines; m++)
            delete s.mines[m];
        delete[] s.mines;
        delete s.ring;
    }
    if (root)
        root->unref();
}

// The quaternion holds axis * sin(h) and cos(h), where h is half the rotation angle. For a bend of
// 4 degrees h is 2, and the result is built from the sine and cosine of 1 degree, which is a
// rotation by 2 degrees.
SbRotation Tunnel::half(const SbRotation &r) {
    // From the quaternion with atan2: the bends are small, and an angle
    // taken with acos near 1 would lose most of its digits.
    const float *q = r.getValue();
    const double s = std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2]);
    // Without a rotation there is no axis, and f would divide by zero.
    if (s == 0)
        return SbRotation::identity();
    const double halfAngle = std::atan2(s, double(q[3])); // half the rotation angle
    const double f = std::sin(halfAngle / 2) / s;
    return SbRotation(float(q[0] * f), float(q[1] * f), float(q[2] * f), float(std::cos(halfAngle / 2)));
}

void Tunnel::computeSections() {
    // Every section except the trimmed last one is at least minSectionLength long, which bounds
    // their number: a minimum of 30 gives 33 + 1 = 34, and 34 * 30 is already more than 1000.
    const int allocated = int(std::trunc(1000 / minSectionLength)) + 1;
    sections.assign(size_t(allocated), TunnelSection());
    SbVec3f d = intoTunnel;
    float sum = 0;
    int i = 0;
    for (; sum < totalLength; i++) {
        if (i == allocated) {
            fprintf(stderr, "Error in Tunnel::computeSections()\n");
            break;
        }
        TunnelSection &s = sections[size_t(i)];
        if (i > 0) {
            s.previousBend = sections[size_t(i - 1)].bend;
            s.start = sections[size_t(i - 1)].end;
        }
        s.length = minSectionLength + float(drand48()) * (maxSectionLength - minSectionLength);
        sum += s.length;
        // The last section is cut so that the lengths add up to totalLength: with 980 units laid
        // and 50 drawn, sum is 1030 and the section keeps 20.
        if (sum > totalLength) {
            s.length -= sum - totalLength;
            sum = totalLength;
        }
        s.end = s.start + d * s.length;
        const float angle = float(drand48()) * maxBendAngle;
        // One draw per statement keeps the order of the random sequence fixed; C++ leaves the
        // evaluation order of function arguments open, so drawing inside the SbVec3f call could
        // change the tunnel a seed gives.
        const float x = float(2 * drand48() - 1);
        const float y = float(2 * drand48() - 1);
        const float z = float(2 * drand48() - 1);
        SbVec3f axis(x, y, z);
        axis.normalize();
        s.bend = SbRotation(axis, angle);
        s.numSubdivisions = int(std::ceil(s.length / subdivisionLength));
        // The end plane's normal is the direction turned by half the bend, so the plane lies at
        // equal angles to this section and the next. It points onward, which makes isInHalfSpace
        // true once a position has passed the joint.
        SbVec3f n = direction(s);
        half(s.bend).multVec(n, n);
        s.endPlane = SbPlane(n, s.end);
        s.bend.multVec(d, d);
        s.visible = 0;
    }
    numSections = i;
    sections.resize(size_t(numSections));
}

// Each row has 21 vertices: 20 around the tube and a copy of the first, which closes the seam with
// its own texture coordinate. At level 1, ten sections of 10 subdivisions give 101 rows and 2121
// vertices.
void Tunnel::computeVertices() {
    // The arrays hold exactly the rows the sections need: the entrance and
    // each section's subdivisions.
    int rows = 1;
    for (const TunnelSection &s : sections)
        rows += s.numSubdivisions;
    const size_t size = size_t(21) * size_t(rows);
    coords.assign(size, SbVec3f(0, 0, 0));
    normals.assign(size, SbVec3f(0, 0, 0));
    texCoords.assign(size, SbVec2f(0, 0));
    // Row 0 is the entrance ring in the plane z = 0, and also the pattern storeCrossSection turns
    // and shifts for the other rows, so it must be filled first. The normals point inward, as the
    // tube is seen from inside.
    for (int j = 0; j < 20; j++) {
        const float a = float(j * 2 * M_PI / 20);
        coords[size_t(j)].setValue(std::cos(a), std::sin(a), 0);
        normals[size_t(j)].setValue(-std::cos(a), -std::sin(a), 0);
        texCoords[size_t(j)].setValue(4.0f * j / 20, 0);
    }
    coords[20] = coords[0];
    normals[20] = normals[0];
    texCoords[20].setValue(4, 0);

    // R turns the entrance ring to the current row. A bend enters in two halves: one for the row
    // on the joint, which both sections share, and one at the start of the next section. Inventor
    // applies the left factor first, so each new half acts after the earlier ones.
    SbRotation R = SbRotation::identity();
    int k = 1;
    float D = 0;
    for (int i = 0; i < numSections; i++) {
        const TunnelSection &s = sections[size_t(i)];
        if (i > 0)
            R = R * half(s.previousBend);
        if (s.numSubdivisions > 1) {
            const SbVec3f step = (s.end - s.start) / float(s.numSubdivisions);
            for (int j = 1; j < s.numSubdivisions; j++)
                storeCrossSection(k++, R, s.start + step * float(j), D + (s.length / s.numSubdivisions) * j);
        }
        // Nothing follows the last section, so its end row stays square to its axis.
        if (i != numSections - 1)
            R = R * half(s.bend);
        D += s.length;
        storeCrossSection(k++, R, s.end, D);
    }
    numVertices = 21 * k;
}

// The texture advances by 0.4 per unit along the axis, so a section of 100 units covers 40
// repeats, against 4 around the tube.
void Tunnel::storeCrossSection(int row, const SbRotation &r, const SbVec3f &centre, float distance) {
    const size_t base = size_t(21) * size_t(row);
    const float t = 0.4f * distance;
    for (size_t j = 0; j < 20; j++) {
        r.multVec(coords[j], coords[base + j]);
        coords[base + j] += centre;
        r.multVec(normals[j], normals[base + j]);
        texCoords[base + j].setValue(texCoords[j][0], t);
    }
    coords[base + 20] = coords[base];
    normals[base + 20] = normals[base];
    texCoords[base + 20].setValue(4, t);
}

// Gives a point at the given distance from the axis, at a random angle around it. This uses one
// draw, so the place of the call among the callers' own draws is part of the fixed sequence.
SbVec3f Tunnel::computePosition(TunnelSection *section, float along, float radial) {
    const SbVec3f a = direction(*section);
    SbVec3f s = a.cross(SbVec3f(0, 1, 0));
    // The cross product vanishes for a section parallel to the y axis; normalize returns the
    // former length, and 0 then selects the x axis instead.
    if (s.normalize() == 0) {
        s = a.cross(SbVec3f(1, 0, 0));
        s.normalize();
    }
    const float angle = float(2 * M_PI * drand48());
    SbRotation(a, angle).multVec(s, s);
    return section->start + a * along + s * radial;
}

// The first section stays free of mines. Level 1 has none at all, since a draw below 1 gives less
// than 1/3 + 0.5, which truncates to 0. At level 2 a draw of 0.75 or more gives one mine, and from
// level 9 a section gets up to 3.
void Tunnel::addMines(int level) {
    const double maxMines = level < 9 ? level / 3.0 : 3;
    const float minRadius = level < 8 ? float(0.2 - (level - 1) / 70.0) : 0.1f;
    const float u = float(2 + 5.0 / level);
    for (int i = 1; i < numSections; i++) {
        TunnelSection &s = sections[size_t(i)];
        s.numMines = int(std::trunc(drand48() * maxMines + 0.5));
        if (s.numMines == 0)
            continue;
        s.mines = new Mine *[size_t(s.numMines)];
        for (int m = 0; m < s.numMines; m++) {
            const float along = 4 + float(drand48()) * (s.length - 8);
            const float radial = 0.9f * float(drand48());
            const SbVec3f position = computePosition(&s, along, radial);
            const float radius = minRadius + float(drand48()) * (0.2f - minRadius);
            const float fuse = u + float(drand48()) * (10 - u);
            s.mines[m] = new Mine(position, radius, fuse);
        }
    }
}

void Tunnel::addRings(int level) {
    const float chance = level < 5 ? float((level - 1) / 10.0) : 0.4f;
    const float minRingRadius = level < 5 ? float(0.2 + (5 - level) / 5.0) : 0.2f;
    for (int i = 1; i < numSections - 1; i++) {
        TunnelSection &s = sections[size_t(i)];
        // A section of 8 units or less has no room for the margin of 4 at both ends. It is skipped
        // before the chance is drawn, so it uses up no random number.
        if (!(s.length > 8) || float(drand48()) > chance)
            continue;
        const SbRotation orientation(intoTunnel, direction(s));
        const float along = 4 + float(drand48()) * (s.length - 8);
        const float ringRadius = minRingRadius + float(drand48()) * (0.8f - minRingRadius);
        // At 1 - ringRadius from the axis the ring just touches the wall: a radius of 0.3 puts its
        // centre at 0.7.
        const SbVec3f position = computePosition(&s, along, 1 - ringRadius);
        // Both numbers are drawn before the kind is chosen, so each kind uses the same count of
        // draws. Of the range 0 to 8, energizer rings take 4 parts, stealth rings 3 and warp rings
        // 1.
        const float m = 8 * float(drand48());
        const float r4 = float(drand48());
        if (m <= 4)
            s.ring = new EnergizerRing(position, orientation, ringRadius, 0.2f + 0.7f * r4);
        else if (m <= 7)
            s.ring = new StealthRing(position, orientation, ringRadius, 10 + 20 * r4);
        else
            s.ring = new WarpRing(position, orientation, ringRadius, 100 + 300 * r4);
    }
}

void Tunnel::buildGraph() {
    root = Scene::readFile("Tunnel.iv");
    if (root == nullptr) {
        root = new SoSeparator; // an empty tunnel still flies
        root->ref();
        return;
    }
    root->ref();
    SoCoordinate3 *coordNode = named<SoCoordinate3>("TunnelCoords");
    SoNormal *normalNode = named<SoNormal>("TunnelNormals");
    SoGroup *sep = named<SoGroup>("TunnelSep");
    SoNode *axis = Scene::find("TunnelAxis");
    SoNode *points = Scene::find("TunnelPointsGroup");
    SoTextureCoordinate2 *texNode = named<SoTextureCoordinate2>("TunnelTexCoords");
    if (coordNode)
        coordNode->point.setValues(0, numVertices, coords.data());
    if (normalNode)
        normalNode->vector.setValues(0, numVertices, normals.data());
    if (texNode)
        texNode->point.setValues(0, numVertices, texCoords.data());
    if (sep == nullptr)
        return;
    SoTexture2 *texture = nullptr;
    if (Setup::texEnabled) {
        texture = new SoTexture2;
        texture->filename = "textures/tunnel.rgb";
    }
    const int k = sep->getNumChildren();
    int S = 0;
    for (TunnelSection &s : sections) {
        SoSwitch *section = new SoSwitch;
        // Inserting at the same index pushes the earlier switches back, so the farthest section is
        // drawn first: with k = 3, sections 0, 1 and 2 end up at 5, 4 and 3. The walls are drawn
        // without a depth test and rely on this order for nearer ones to cover farther ones.
        sep->insertChild(section, k);

        SoSeparator *walls = new SoSeparator;
        // Caching is off here so that no display list is built around the two depth callbacks; the
        // mesh and the points below have caching settings of their own.
        walls->renderCaching = SoSeparator::OFF;
        SoCallback *depthOff = new SoCallback;
        depthOff->setCallback(depthCB, (void *)0);
        walls->addChild(depthOff);
        SoSeparator *meshSep = new SoSeparator;
        meshSep->renderCaching = SoSeparator::AUTO;
        if (texture)
            meshSep->addChild(texture);
        SoQuadMesh *mesh = new SoQuadMesh;
        mesh->startIndex = S;
        mesh->verticesPerColumn = s.numSubdivisions + 1;
        mesh->verticesPerRow = 21;
        meshSep->addChild(mesh);
        walls->addChild(meshSep);
        SoSeparator *pointSep = new SoSeparator;
        pointSep->renderCaching = SoSeparator::ON;
        if (points)
            pointSep->addChild(points);
        SoPointSet *pointSet = new SoPointSet;
        pointSet->startIndex = S;
        pointSet->numPoints = (s.numSubdivisions + 1) * 21;
        pointSep->addChild(pointSet);
        walls->addChild(pointSep);
        SoCallback *depthOn = new SoCallback;
        depthOn->setCallback(depthCB, (void *)1);
        walls->addChild(depthOn);
        section->addChild(walls);

        // A switch does not restore the traversal state, so without this separator the two axis
        // points would replace the tunnel's coordinates for the sections drawn afterwards.
        SoSeparator *axisSep = new SoSeparator;
        axisSep->renderCaching = SoSeparator::ON;
        SoCoordinate3 *ends = new SoCoordinate3;
        ends->point.set1Value(0, s.start);
        ends->point.set1Value(1, s.end);
        axisSep->addChild(ends);
        if (axis)
            axisSep->addChild(axis);
        section->addChild(axisSep);

        for (int m = 0; m < s.numMines; m++)
            section->addChild(s.mines[m]->root);
        if (s.ring)
            section->addChild(s.ring->root);
        s.sectionSwitch = section;
        // Advances by one row less than the mesh uses, because the row on the joint is the last of
        // this section and the first of the next.
        S += 21 * s.numSubdivisions;
    }
}

// Other actions, such as a bounding box computation, also reach the callback and must not touch
// the GL state. The data pointer is only a flag: null turns the test off, anything else turns it
// on.
void Tunnel::depthCB(void *data, SoAction *action) {
    if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
        return;
    if (data)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

// Keeps the section just behind the ship on and switches on those ahead until their lengths reach
// 200. With sections of 100 and c = 3, sections 0 and 1 go off, 2 stays, and 3 and 4 are on. The
// flag is kept even without a switch, since mines, rings and blasts depend on it.
void Tunnel::setSectionSwitches() {
    const int c = currentSection;
    for (int i = 0; i <= c - 2 && i < numSections; i++) {
        TunnelSection &s = sections[size_t(i)];
        if (s.visible) {
            if (s.sectionSwitch)
                s.sectionSwitch->whichChild = SO_SWITCH_NONE;
            s.visible = 0;
        }
    }
    float sum = 0;
    for (int i = c; i < numSections && sum < 200; i++) {
        TunnelSection &s = sections[size_t(i)];
        if (!s.visible) {
            if (s.sectionSwitch)
                s.sectionSwitch->whichChild = SO_SWITCH_ALL;
            s.visible = 1;
        }
        sum += s.length;
    }
}

void Tunnel::updateShip(Motion *motion) {
    if (currentSection >= numSections) {
        motion->endReached = 1; // flown already: there is no section to test
        return;
    }
    // A loop, because one step may cross several joints. Leaving the last section ends the flight
    // before the wall, mine and panel updates, which need a current section.
    while (sections[size_t(currentSection)].endPlane.isInHalfSpace(motion->to)) {
        passedLength += sections[size_t(currentSection)].length;
        currentSection++;
        setSectionSwitches();
        if (currentSection == numSections) {
            motion->endReached = 1;
            return;
        }
    }
    const TunnelSection &s = sections[size_t(currentSection)];
    const SbVec3f q = SbLine(s.start, s.end).getClosestPoint(motion->to);
    SbVec3f offset = motion->to - q;
    float r = offset.length();
    // The tube has radius 1, but contact counts from 0.95, and the safe position is pulled back to
    // 0.9 from the axis on the same side.
    if (r >= 0.95f) {
        offset.normalize();
        motion->hit = 1;
        motion->safePosition = q + offset * 0.9f;
        motion->axisDirection = direction(s);
        r = 0.9f;
    }
    // With 300 units passed and the ship 40 into its section, this is 340 / 1000 = 0.34.
    const float fraction = (passedLength + (q - s.start).length()) / totalLength;
    updateMines(motion);
    updateRings(motion);
    Panel::setCentering(r);
    Panel::setDistance(fraction);
}

// Carries the ship on from motion->from parallel to the axis, following the bends. With 12 units
// to go and 5 left in the section, it continues from the joint, on the axis, for the remaining 7.
void Tunnel::moveSafely(Motion *motion, float distance) {
    SbVec3f p = motion->from;
    float remaining = distance;
    SbVec3f candidate = p;
    if (currentSection >= numSections) {
        motion->endReached = 1;
        return;
    }
    for (;;) {
        const TunnelSection &s = sections[size_t(currentSection)];
        const SbVec3f a = direction(s);
        candidate = p + a * remaining;
        if (!s.endPlane.isInHalfSpace(candidate))
            break;
        currentSection++;
        if (currentSection == numSections) {
            motion->endReached = 1;
            return;
        }
        const float used = (s.end - p).dot(a);
        passedLength += s.length;
        p = sections[size_t(currentSection)].start;
        remaining -= used;
        setSectionSwitches();
        // Away from the axis the tilted end plane can be crossed before the full length along the
        // axis is used, so the remainder may be zero or negative here.
        if (!(remaining > 0)) {
            candidate = p; // the step ended on the joint
            break;
        }
    }
    motion->safePosition = candidate;
    motion->axisDirection = direction(sections[size_t(currentSection)]);
}

void Tunnel::updateMines(Motion *motion) {
    for (TunnelSection &s : sections)
        if (s.visible)
            for (int m = 0; m < s.numMines; m++)
                s.mines[m]->updateShip(motion);
}

// Starts at the current section, so unlike the mines, a ring in the visible section behind the
// ship gets no update.
void Tunnel::updateRings(Motion *motion) {
    for (int i = currentSection; i < numSections; i++) {
        TunnelSection &s = sections[size_t(i)];
        if (s.visible && s.ring)
            s.ring->updateShip(motion);
    }
}

// Goes back from the section behind the ship to the first hidden one, then forward. After the last
// section has been passed, only the backward loop still finds sections.
void Tunnel::updateBlast(Motion *motion) {
    for (int i = currentSection - 1; i >= 0 && i < numSections && sections[size_t(i)].visible; i--)
        updateBlastSection(i, motion);
    for (int i = currentSection; i < numSections; i++)
        if (sections[size_t(i)].visible)
            updateBlastSection(i, motion);
}

void Tunnel::updateBlastSection(int i, Motion *motion) {
    TunnelSection &s = sections[size_t(i)];
    for (int m = 0; m < s.numMines; m++)
        s.mines[m]->updateBlast(motion);
    if (s.ring)
        s.ring->updateBlast(motion);
}
