#pragma once

#include <memory>
#include <vector>

// The owned, ordered items of a kit collection (tabs of a tab header, columns of a table).
// GUI thread only.
template <class TItem> class TOwnedCollection
{
public:
    [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
    // Nullptr outside 0 .. Count - 1.
    [[nodiscard]] TItem *Items(int AIndex) const
    {
        if (AIndex < 0 || AIndex >= Count())
            return nullptr;
        return FItems[static_cast<size_t>(AIndex)].get();
    }
    [[nodiscard]] int IndexOf(const TItem *AItem) const
    {
        for (size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].get() == AItem)
                return static_cast<int>(i);
        return -1;
    }

protected:
    std::vector<std::unique_ptr<TItem>> FItems;
};
