#ifndef PANOSCOPE_MY_FLOAT_CALLBACK_LIST_H
#define PANOSCOPE_MY_FLOAT_CALLBACK_LIST_H

// The callback list of the GL sliders: functions that receive a float value
// (the slider's value) with their user data.

#include <Inventor/SbPList.h>

typedef void MyFloatCallback(void *userData, float value);

class MyFloatCallbackList {
  public:
    MyFloatCallbackList();
    ~MyFloatCallbackList();
    MyFloatCallbackList(const MyFloatCallbackList &) = delete;
    MyFloatCallbackList &operator=(const MyFloatCallbackList &) = delete;

    // A NULL function is ignored.
    void addCallback(MyFloatCallback *f, void *userData = NULL);
    // Removes the first entry whose function and user data both match.
    void removeCallback(MyFloatCallback *f, void *userData = NULL);
    // Calls every entry in list order.
    void invokeCallbacks(float value);
    int getNumCallbacks() const { return list.getLength(); }

  private:
    SbPList list;
};

#endif
