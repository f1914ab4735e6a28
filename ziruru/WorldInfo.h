#ifndef ZIRURU_WORLD_INFO_H
#define ZIRURU_WORLD_INFO_H

#include <Inventor/SoLists.h>
#include <Inventor/SoType.h>

#include <functional>
#include <string>

class GeneralizedCylinder;
class SoPath;
class SoSelection;
class SoSeparator;

// The document: the 3D view's root, the selection under it, the saved
// scene of zirurus under that, the current ziruru, the file name, the
// manipulator type selected zirurus carry, and the zirurus deleted for
// Undelete.
class WorldInfo {
  public:
    WorldInfo();
    ~WorldInfo();

    SoSeparator *getRoot() const { return root; }
    SoSelection *getSelection() const { return selection; }
    SoSeparator *getScene() const { return scene; }
    GeneralizedCylinder *getCurrentZiruru() const { return currentZiruru; }
    const std::string &getFileName() const { return fileName; }
    SoType getManipType() const { return manipType; }

    // Puts the scene (a new empty one for none) in place of the old one and
    // makes its first ziruru current.
    void setScene(SoSeparator *newScene);
    bool isSceneEmpty() const;
    void setFileName(const std::string &name) { fileName = name; }

    void addZiruru(GeneralizedCylinder *ziruru);
    GeneralizedCylinder *addNewZiruru();
    void deleteZiruru(GeneralizedCylinder *ziruru);
    void deleteCurrentZiruru();
    GeneralizedCylinder *undeleteZiruru();
    GeneralizedCylinder *setFirstZiruruCurrent();
    void setCurrentZiruru(GeneralizedCylinder *ziruru);
    void setManipType(SoType type);
    // Runs `use` while no ziruru carries a manipulator, so that what it
    // writes (a file, a copy) holds plain transforms; the type is restored.
    void withoutManipulators(const std::function<void()> &use);

    // A copy of the scene with every ziruru replaced by a separator of
    // plain toolkit nodes, unreferenced.
    SoSeparator *getVanillaSceneCopy();

    int numDeleted() const { return deletedZirurus.getLength(); }

    // Called after every change of the scene, so that a window stops
    // showing zirurus that left with the old one.
    std::function<void()> onSceneChanged;

  private:
    WorldInfo(const WorldInfo &) = delete;
    WorldInfo &operator=(const WorldInfo &) = delete;

    static void selectionCB(void *data, SoPath *path);
    static void deselectionCB(void *data, SoPath *path);
    static SoPath *pickFilterCB(void *data, const class SoPickedPoint *picked);
    void select(GeneralizedCylinder *ziruru);
    static void replaceKitsByVanilla(SoSeparator *copy);

    SoSeparator *root;
    SoSelection *selection;
    SoSeparator *scene;
    GeneralizedCylinder *currentZiruru;
    std::string fileName;
    SoType manipType;
    SoBaseList deletedZirurus;
};

#endif
