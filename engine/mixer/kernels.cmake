# Links and the mixer's numeric kernels.
target_sources(orva_objects PRIVATE
)
