/*
 * Assembles the Inventor scene graph of the tilting maze and connects it to the animation and
 * input callbacks. buildMazeScene() makes the ball, the sensors and the empty geometry nodes,
 * loads a maze, has rebuildMazeGeometry() fill those nodes, and then hangs rim, rotations, ball,
 * board and holes under one separator. Child order carries meaning, since a node affects the
 * siblings after it: the rim stands before the rotations and stays level, the rest tilts. The
 * nodes that change later are kept in globals, and the geometry nodes must exist before the
 * helpers that add them run.
 */
#include "MazeScene.h"

#include "BallPhysics.h"
#include "MazeInput.h"
#include "MazeModel.h"

#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoMaterialBinding.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoNormalBinding.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/nodes/SoTriangleStripSet.h>
#include <Inventor/sensors/SoAlarmSensor.h>
#include <Inventor/sensors/SoTimerSensor.h>

namespace {

// Interval of the ball's timer; 0.03 s asks for about 33 steps a second.
constexpr float stepSeconds = 0.03f;

// Each caller gets its own node, but the vectors are the same six, so the walls and the rim can
// use the same normal indices.
SoNormal *wallNormals() {
    SoNormal *normals = new SoNormal;
    normals->vector.setValues(0, 6, mazeNormals);
    return normals;
}

SoSeparator *buildBall() {
    SoSeparator *ball = new SoSeparator;
    ballTranslation = new SoTranslation;
    ball->addChild(ballTranslation);
    SoSeparator *look = new SoSeparator;
    // Moving the ball changes ballTranslation, which lies outside this inner separator, so the
    // cached sphere stays valid from step to step.
    look->renderCaching = SoSeparator::ON;
    SoMaterial *material = new SoMaterial;
    material->ambientColor.setValue(0.4f, 0.4f, 0.4f);
    material->diffuseColor.setValue(0.4f, 0.4f, 0.4f);
    material->specularColor.setValue(1, 1, 1);
    material->shininess = 0.8f;
    SoSphere *sphere = new SoSphere;
    // Has to agree with collisionRadius, which is this 0.32 plus the wall half-thickness of 0.08.
    sphere->radius = 0.32f;
    look->addChild(material);
    look->addChild(sphere);
    ball->addChild(look);
    return ball;
}

SoSeparator *buildBoard() {
    SoSeparator *board = new SoSeparator;
    // Uncached: the toolkit's pass that builds a cache here drew the board
    // in the walls' colour, and that pass is what stays on screen after the
    // start and after every new maze. The board is a few hundred quads.
    board->renderCaching = SoSeparator::OFF;
    SoMaterial *surface = new SoMaterial;
    surface->diffuseColor.setValue(0.95f, 0.8f, 0.1f);
    surface->shininess = 0.2f;
    SoCube *cube = new SoCube;
    cube->width = 11;
    // The cube is centred on the origin, so its top lies at y = 0.025; the hole discs at 0.04 are
    // just above it and stay visible.
    cube->height = 0.05f;
    cube->depth = 11;
    // Replaces the surface material for the nodes after it: the cube keeps the first colour, the
    // walls take this one.
    SoMaterial *walls = new SoMaterial;
    walls->diffuseColor.setValue(0.8f, 0.6f, 0.1f);
    SoMaterialBinding *materialBinding = new SoMaterialBinding;
    materialBinding->value = SoMaterialBinding::OVERALL;
    SoNormalBinding *normalBinding = new SoNormalBinding;
    // Takes one normal index per face, which is what addWallBox() appends for each quad.
    normalBinding->value = SoNormalBinding::PER_FACE_INDEXED;
    board->addChild(surface);
    board->addChild(cube);
    board->addChild(walls);
    board->addChild(mazeCoords);
    board->addChild(wallNormals());
    board->addChild(materialBinding);
    board->addChild(normalBinding);
    board->addChild(mazeFaces);
    return board;
}

SoSeparator *buildHoles() {
    SoSeparator *holes = new SoSeparator;
    holes->renderCaching = SoSeparator::ON;
    SoLightModel *lightModel = new SoLightModel;
    // Without lighting the discs stay plain black at any tilt and need no normals.
    lightModel->model = SoLightModel::BASE_COLOR;
    SoBaseColor *black = new SoBaseColor;
    black->rgb.setValue(0, 0, 0);
    holes->addChild(lightModel);
    holes->addChild(black);
    holes->addChild(holeCoords);
    holes->addChild(holeStrips);
    return holes;
}

} // namespace

SoSeparator *buildMazeRim() {
    // The outermost wall boxes reach 5.5 + 0.08 = 5.58 from the centre, so an inner edge at 5.75
    // leaves a gap of 0.17 around the level board. The top matches the wall height of 0.6.
    const float o = 6.25f, i = 5.75f, bottom = -3, top = 0.6f;
    // Outer bottom, outer top, inner top, inner bottom: each far-left, far-right, near-right, near-left.
    const SbVec3f points[16] = {
        {-o, bottom, -o}, {o, bottom, -o}, {o, bottom, o}, {-o, bottom, o}, {-o, top, -o},    {o, top, -o},
        {o, top, o},      {-o, top, o},    {-i, top, -i},  {i, top, -i},    {i, top, i},      {-i, top, i},
        {-i, bottom, -i}, {i, bottom, -i}, {i, bottom, i}, {-i, bottom, i}};
    // The groups of four points start at 0, 4, 8 and 12. Quad {1, 2, 6, 5}, for example, joins the
    // right-hand corners of the outer bottom and the outer top, which makes it the right side.
    const int32_t quads[13][4] = {{3, 2, 1, 0},                                              // bottom
                                  {0, 1, 5, 4},   {1, 2, 6, 5},   {2, 3, 7, 6},  {3, 0, 4, 7}, // outer sides
                                  {4, 5, 9, 8},   {5, 6, 10, 9},  {6, 7, 11, 10}, {7, 4, 8, 11}, // top strips
                                  {8, 9, 13, 12}, {9, 10, 14, 13}, {10, 11, 15, 14}, {11, 8, 12, 15}}; // inner faces
    // One index into mazeNormals per quad, in the same order as the quads. Inner faces look
    // towards the centre and so take the opposite of the outer side: the far side has 4 (0, 0, -1)
    // outside and 2 (0, 0, 1) inside.
    const int32_t normals[13] = {0, 4, 3, 2, 5, 1, 1, 1, 1, 2, 5, 4, 3};

    SoSeparator *rim = new SoSeparator;
    SoCoordinate3 *coords = new SoCoordinate3;
    coords->point.setValues(0, 16, points);
    SoMaterial *material = new SoMaterial;
    material->diffuseColor.setValue(0.6f, 0.4f, 0.08f);
    SoMaterialBinding *materialBinding = new SoMaterialBinding;
    materialBinding->value = SoMaterialBinding::OVERALL;
    SoNormalBinding *normalBinding = new SoNormalBinding;
    normalBinding->value = SoNormalBinding::PER_FACE_INDEXED;
    SoIndexedFaceSet *faces = new SoIndexedFaceSet;
    for (int q = 0; q < 13; q++) {
        // Every face takes five slots, four corners and the -1 that ends it: quad 2 fills slots 10
        // to 13 and its end mark is slot 14.
        faces->coordIndex.setValues(q * 5, 4, quads[q]);
        faces->coordIndex.set1Value(q * 5 + 4, -1);
    }
    faces->normalIndex.setValues(0, 13, normals);
    rim->addChild(coords);
    rim->addChild(wallNormals());
    rim->addChild(normalBinding);
    rim->addChild(material);
    rim->addChild(materialBinding);
    rim->addChild(faces);
    return rim;
}

void aimMazeCamera(SoPerspectiveCamera *camera) {
    const SbVec3f position(0, 15, 9);
    const SbVec3f direction = SbVec3f(0, -1.7f, 0) - position;
    camera->position = position;
    // Turns the camera's default view direction, -z, onto the wanted one. Both lie in the plane x
    // = 0, so the turn is about the x axis alone and the picture stays level.
    camera->orientation = SbRotation(SbVec3f(0, 0, -1), direction);
    camera->focalDistance = direction.length();
}

SoSeparator *buildMazeScene(const char *mazeFile) {
    SoSeparator *ball = buildBall();
    // The sensors are made once and kept, so building a scene again does not leave two timers
    // stepping the ball.
    if (!timer) {
        timer = new SoTimerSensor(animateBallCB, nullptr);
        timer->setInterval(SbTime(stepSeconds));
        resetTimer = new SoAlarmSensor(resetTimerCB, nullptr);
    }

    mazeCoords = new SoCoordinate3;
    mazeFaces = new SoIndexedFaceSet;
    holeCoords = new SoCoordinate3;
    holeStrips = new SoTriangleStripSet;
    // A maze file without a finish code leaves finishLocation untouched, so the default corner is
    // put back before loading.
    finishLocation.setValue(10, 10);
    if (mazeFile)
        readMazeFile(mazeFile);
    else
        loadBuiltInMaze(1);
    // Needs both the four new nodes and the loaded maze, so it comes after the two.
    rebuildMazeGeometry();

    // Both angles start at the default of 0, a level board. With X placed before Z, the geometry
    // is turned about z first and about x after that.
    rotationX = new SoRotationXYZ;
    rotationX->axis = SoRotationXYZ::X;
    rotationZ = new SoRotationXYZ;
    rotationZ->axis = SoRotationXYZ::Z;
    SoSeparator *maze = new SoSeparator;
    maze->addChild(buildMazeRim());
    maze->addChild(rotationX);
    maze->addChild(rotationZ);
    maze->addChild(ball);
    maze->addChild(buildBoard());
    maze->addChild(buildHoles());

    SoSeparator *root = new SoSeparator;
    SoEventCallback *events = new SoEventCallback;
    events->addEventCallback(SoMouseButtonEvent::getClassTypeId(), mouseButtonCB, nullptr);
    events->addEventCallback(SoLocation2Event::getClassTypeId(), mouseMotionCB, nullptr);
    events->addEventCallback(SoKeyboardEvent::getClassTypeId(), keyPressCB, nullptr);
    SoPerspectiveCamera *camera = new SoPerspectiveCamera;
    aimMazeCamera(camera);
    root->addChild(events);
    root->addChild(camera);
    root->addChild(maze);

    // Comes last, when the ball's node and the start cell of the loaded maze are both in place.
    resetBall();
    return root;
}
